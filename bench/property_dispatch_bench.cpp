// A property read and write through the main dialog's whole chain: the lower-casing, the
// modifier loop, the deny lists and every group test up to the key's group. A write includes its
// read-back and the change announcement (no shell page attached, so the announcement ends
// there). "frametime" sits in group 7, "enablegs" in group 9 and "version" in group 13, behind
// the longest group tests.
//
// An item's own names are read the same way through the item dispatcher (the source's names are
// passed over): "prop:type" is among the first names an item has, "prop:pos" and
// "prop:key_chromakey" among its placement and appearance names, and "prop:edgeeffectmask" one
// of its last; "prop:nosuch" is a name it does not have.
//
// A source's names are read through the source dispatcher: "prop:srctype" is among its first
// names, "prop:DumpOnStart" the last of a clip's playback names, "prop:dllgrant" and
// "sync:syncable" are among the last names it has, "IAMCrossbar_2:pincounts" one of its families
// named by a prefix; "prop:nosuch" and "nosuch" are names it does not have.
#include <benchmark/benchmark.h>

#include "app/main_dialog.h"
#include "items/item_properties.h"
#include "items/video_item.h"
#include "platform/text/bstr.h"
#include "sources/source_properties.h"
#include "sources/video_source.h"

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

void ReadItem(benchmark::State& state, const WCHAR* name) {
    ComPtr<CVideoItem> item;
    CreateVideoItem(item);
    for (auto _ : state) {
        CString value;
        benchmark::DoNotOptimize(DispatchItemProperty(item.Get(), name, value, true, 255));
        benchmark::DoNotOptimize(value.GetString());
    }
}

BENCHMARK_CAPTURE(ReadItem, type, u"prop:type");
BENCHMARK_CAPTURE(ReadItem, pos, u"prop:pos");
BENCHMARK_CAPTURE(ReadItem, key_chromakey, u"prop:key_chromakey");
BENCHMARK_CAPTURE(ReadItem, edgeeffectmask, u"prop:edgeeffectmask");
BENCHMARK_CAPTURE(ReadItem, nosuch, u"prop:nosuch");

void ReadSource(benchmark::State& state, const WCHAR* name) {
    ComPtr<CVideoSource> source;
    CreateVideoSource(source);
    for (auto _ : state) {
        CString value;
        benchmark::DoNotOptimize(DispatchSourceProperty(*source.Get(), name, value, true, 255));
        benchmark::DoNotOptimize(value.GetString());
    }
}

BENCHMARK_CAPTURE(ReadSource, srctype, u"prop:srctype");
BENCHMARK_CAPTURE(ReadSource, DumpOnStart, u"prop:DumpOnStart");
BENCHMARK_CAPTURE(ReadSource, dllgrant, u"prop:dllgrant");
BENCHMARK_CAPTURE(ReadSource, sync_syncable, u"sync:syncable");
BENCHMARK_CAPTURE(ReadSource, crossbar, u"IAMCrossbar_2:pincounts");
BENCHMARK_CAPTURE(ReadSource, prop_nosuch, u"prop:nosuch");
BENCHMARK_CAPTURE(ReadSource, nosuch, u"nosuch");

}  // namespace
