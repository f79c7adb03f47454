// A property read and write through the main dialog's whole chain: the lower-casing, the
// modifier loop, the deny lists and every group test up to the key's group. A write includes its
// read-back and the change announcement (no shell page attached, so the announcement ends
// there). "frametime" sits in group 7, "enablegs" in group 9 and "version" in group 13, behind
// the longest group tests.
#include <benchmark/benchmark.h>

#include "app/main_dialog.h"
#include "platform/text/bstr.h"

namespace {

void Read(benchmark::State& state, const WCHAR* key) {
    CHaldorDlg dialog;
    for (auto _ : state) {
        BSTR value = nullptr;
        benchmark::DoNotOptimize(dialog.GetProperty(key, &value, 255));
        SysFreeString(value);
    }
}

void Write(benchmark::State& state, const WCHAR* key, const WCHAR* value) {
    CHaldorDlg dialog;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dialog.SetProperty(key, value, 255));
    }
}

BENCHMARK_CAPTURE(Read, enablegs, u"enablegs");
BENCHMARK_CAPTURE(Read, frametime, u"frametime");
BENCHMARK_CAPTURE(Read, version, u"version");
BENCHMARK_CAPTURE(Write, enablegs, u"enablegs", u"1");
BENCHMARK_CAPTURE(Write, frametime, u"frametime", u"400000");
BENCHMARK_CAPTURE(Write, version, u"version", u"1");

}  // namespace
