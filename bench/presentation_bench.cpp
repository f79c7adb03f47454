// Saving and loading a presentation file whose one scene holds from 50 to 16,000 items, in both
// write modes: the whole path of the save and load commands (exchange, text, temporary file and
// rename; read, parse, exchange into new scenes, items and sources). The time per item must stay
// flat as the scene grows; the reported complexity fits it against the number of items.
//
// Yardsticks in the same run: pugixml alone parsing and printing the same files, and the bare
// record exchange of xml_exchange_bench.cpp, which is built into this program too.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/main_dialog.h"
#include "bench/pugixml_string_writer.h"
#include "items/video_item.h"
#include "platform/files/file_read.h"
#include "platform/text/convert.h"
#include "scenes/presentation_file.h"

namespace {

constexpr int kFewestItems = 50;
constexpr int kMostItems = 16000;

void Fill(CVideoPlacementXML& presentation, int items) {
    ComPtr<CVideoPlaceConfig> scene;
    CreateVideoPlaceConfig(scene);
    scene->name = u"Scene 1";
    ComPtr<CScenePreset> preset;
    CreateScenePreset(preset);
    preset->name = u"Preset 1";
    scene->presets.push_back(preset);
    for (int i = 0; i < items; ++i) {
        ComPtr<CVideoItem> item = new CVideoItem(nullptr, nullptr);
        item->pos_left = 0.01f * static_cast<float>(i % 100);
        item->pos_right = item->pos_left + 0.25f;
        item->source->type = SOURCE_KIND_MEDIA_FILE;
        item->source->name.Format(u"Clip %d", i);
        item->source->item.Format(u"D:\\media\\show\\clip-%d.mp4", i);
        if (i % 10 == 0) {
            item->source->FilePlaylist =
                u"intro.mp4*0*1*0,2*80*0*0*0*100p,500s*|loop.mp4*0*1*0,0*100*0*0*0**";
            item->source->CuePoints = u"100p,500s";
        }
        ComPtr<CVideoItemPreset> itemPreset;
        CreateVideoItemPreset(itemPreset);
        itemPreset->id = preset->id;
        item->presets.push_back(itemPreset);
        scene->items.push_back(item);
    }
    presentation.placements.push_back(scene);
    for (int c = 0; c < 4; ++c) {
        CString id;
        id.Format(u"@device:pnp:camera-%d", c);
        presentation.global.cameras[id].id = id;
    }
    presentation.scriptproperty[u"page"].presproperty[u"layout"] = u"grid";
}

// The file of `items` items written in `mode`, made once per benchmark.
CString BenchFile(int mode, int items) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("presentation_bench_" + std::to_string(mode) + "_" + std::to_string(items) + ".HPres");
    return CString(Utf8ToUtf16(path.string()));
}

CString WriteBenchFile(int mode, int items) {
    const CString path = BenchFile(mode, items);
    CVideoPlacementXML presentation;
    Fill(presentation, items);
    SavePresentationFile(presentation, path, mode);
    return path;
}

void RemoveBenchFile(const CString& path) {
    std::remove(Utf16ToUtf8(path.str()).c_str());
}

void SetCounts(benchmark::State& state, const CString& path, int items) {
    const auto size = std::filesystem::file_size(Utf16ToUtf8(path.str()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.SetComplexityN(items);
}

void SavePresentation(benchmark::State& state, int mode) {
    const int items = static_cast<int>(state.range(0));
    const CString path = BenchFile(mode, items);
    CHaldorDlg dialog;
    dialog.m_settings.m_experimental.presformat = static_cast<DWORD>(mode);
    Fill(dialog.presentation, items);
    for (auto _ : state) {
        if (FAILED(dialog.SavePresentation(path.GetString()))) {
            state.SkipWithError("the presentation was not saved");
        }
    }
    SetCounts(state, path, items);
    RemoveBenchFile(path);
}

void LoadPresentation(benchmark::State& state, int mode) {
    const int items = static_cast<int>(state.range(0));
    const CString path = WriteBenchFile(mode, items);
    CHaldorDlg dialog;
    for (auto _ : state) {
        // The dialog's whole load: the file, then the merging of equal sources and repeated
        // item ids, and the source graph upkeep.
        if (dialog.LoadPresentation(path.GetString()) != S_OK ||
            dialog.presentation.placements.front()->items.size() !=
                static_cast<std::size_t>(items)) {
            state.SkipWithError("the presentation was not loaded");
        }
    }
    SetCounts(state, path, items);
    RemoveBenchFile(path);
}

// ---- pugixml alone on the same files ----

std::string ReadBytes(const CString& path) {
    std::string bytes;
    if (FAILED(haldor::files::ReadWholeFile(path.str(), std::size_t{1} << 30, &bytes))) {
        std::abort();
    }
    return bytes;
}

void ParsePresentationPugixml(benchmark::State& state, int mode) {
    const int items = static_cast<int>(state.range(0));
    const CString path = WriteBenchFile(mode, items);
    const std::string bytes = ReadBytes(path);
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_buffer(bytes.data(), bytes.size())) {
            state.SkipWithError("the file did not parse");
        }
        benchmark::DoNotOptimize(document);
    }
    SetCounts(state, path, items);
    RemoveBenchFile(path);
}

void PrintPresentationPugixml(benchmark::State& state, int mode) {
    const int items = static_cast<int>(state.range(0));
    const CString path = WriteBenchFile(mode, items);
    pugi::xml_document document;
    document.load_file(Utf16ToUtf8(path.str()).c_str());
    for (auto _ : state) {
        xml_bench::StringWriter writer;
        document.save(writer, "", pugi::format_raw | pugi::format_no_declaration);
        benchmark::DoNotOptimize(writer.text);
    }
    SetCounts(state, path, items);
    RemoveBenchFile(path);
}

// Items per scene from 50 to 16,000, about four times more at each step.
void ItemCounts(benchmark::internal::Benchmark* benchmark) {
    for (int items : {kFewestItems, 250, 1000, 4000, kMostItems}) {
        benchmark->Arg(items);
    }
    benchmark->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(SavePresentation, single, 0)->Apply(ItemCounts);
BENCHMARK_CAPTURE(SavePresentation, packed, 1)->Apply(ItemCounts);
BENCHMARK_CAPTURE(LoadPresentation, single, 0)->Apply(ItemCounts);
BENCHMARK_CAPTURE(LoadPresentation, packed, 1)->Apply(ItemCounts);
BENCHMARK_CAPTURE(ParsePresentationPugixml, single, 0)->Apply(ItemCounts);
BENCHMARK_CAPTURE(PrintPresentationPugixml, single, 0)->Apply(ItemCounts);

}  // namespace
