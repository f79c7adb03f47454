// Saving and loading a presentation of 100 scenes with 50 items each, in both write modes, as
// files: the whole path of the save and load commands (exchange, text, temporary file and rename;
// read, parse, exchange into new scenes, items and sources). xml_exchange_bench's figures for the
// bare record exchange are the yardstick, so freed memory stays in the process here as it does
// there by default: fresh pages cost more on the virtual machines this runs on than the code does.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "platform/text/convert.h"
#include "scenes/presentation_file.h"

namespace {

// Every block from the heap, none mapped on its own, and the heap never shrunk.
const bool kFreedMemoryKept = [] {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    return true;
}();

constexpr int kScenes = 100;
constexpr int kItemsPerScene = 50;

void Fill(CVideoPlacementXML& presentation) {
    for (int s = 0; s < kScenes; ++s) {
        ComPtr<CVideoPlaceConfig> scene;
        CreateVideoPlaceConfig(scene);
        scene->name.Format(u"Scene %d", s + 1);
        ComPtr<CScenePreset> preset;
        CreateScenePreset(preset);
        preset->name = u"Preset 1";
        scene->presets.push_back(preset);
        for (int i = 0; i < kItemsPerScene; ++i) {
            ComPtr<CVideoItem> item = new CVideoItem(nullptr, nullptr);
            item->pos_left = 0.01f * static_cast<float>(i);
            item->pos_right = item->pos_left + 0.25f;
            item->source->type = SOURCE_KIND_MEDIA_FILE;
            item->source->name.Format(u"Clip %d", i);
            item->source->item.Format(u"D:\\media\\show\\clip-%d-%d.mp4", s, i);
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
    }
    for (int c = 0; c < 4; ++c) {
        CString id;
        id.Format(u"@device:pnp:camera-%d", c);
        presentation.global.cameras[id].id = id;
    }
    presentation.scriptproperty[u"page"].presproperty[u"layout"] = u"grid";
}

CString BenchFile(int mode) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("presentation_bench_" + std::to_string(mode) + ".HPres");
    return CString(Utf8ToUtf16(path.string()));
}

void SetBytes(benchmark::State& state, const CString& path) {
    const auto size = std::filesystem::file_size(Utf16ToUtf8(path.str()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void SavePresentation(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const CString path = BenchFile(mode);
    CHaldorDlg dialog;
    Fill(dialog.presentation);
    for (auto _ : state) {
        if (FAILED(SavePresentationFile(dialog.presentation, path, mode))) {
            state.SkipWithError("the presentation was not saved");
        }
    }
    SetBytes(state, path);
    std::remove(Utf16ToUtf8(path.str()).c_str());
}
BENCHMARK(SavePresentation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void LoadPresentation(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const CString path = BenchFile(mode);
    {
        CVideoPlacementXML presentation;
        Fill(presentation);
        SavePresentationFile(presentation, path, mode);
    }
    CHaldorDlg dialog;
    for (auto _ : state) {
        if (LoadPresentationFile(dialog.presentation, path) != S_OK ||
            dialog.presentation.placements.size() != kScenes) {
            state.SkipWithError("the presentation was not loaded");
        }
    }
    SetBytes(state, path);
    std::remove(Utf16ToUtf8(path.str()).c_str());
}
BENCHMARK(LoadPresentation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
