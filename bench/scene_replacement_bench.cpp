// Replacing a scene of 1,000 and of 10,000 items (the ratio shows whether it stays linear) whose
// new configuration names the same sources, as a page that edits a scene as XML does on every
// change: the new items are read, each source is found in use and keeps running with the new
// settings, and the old items are let go. And a scene whose items all show one source.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "items/video_item.h"
#include "scenes/scene_replacement.h"
#include "sources/video_source.h"

namespace {

// The process's page faults so far: a replacement that takes fresh memory faults on its first
// touch of every page, which on these machines costs more than the work.
long PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// The scene's configuration as "sceneconfig:0" reads it.
CString SceneXml(CHaldorDlg& dialog) {
    BSTR value = nullptr;
    dialog.GetProperty(u"sceneconfig:0", &value, 255);
    CString text(value != nullptr ? value : u"");
    SysFreeString(value);
    return text;
}

// Fills the dialog's first scene with `count` items, each shown by `show` (item number, item),
// and replaces the scene with its own configuration in every iteration.
template <class Show>
void ReplaceSceneOfItems(benchmark::State& state, int count, Show show) {
    CHaldorDlg dialog;
    dialog.presentation.owner = &dialog;
    ComPtr<CVideoPlaceConfig> scene;
    CreateVideoPlaceConfig(scene);
    scene->SetOwnerDialog(&dialog);
    dialog.presentation.placements.push_back(scene);
    for (int i = 0; i < count; ++i) {
        ComPtr<CVideoItem> item;
        CreateVideoItem(item);
        scene->items.push_back(item);
        item->SetSceneConfig(scene.Get());
        show(i, *item);
        item->pos_left = 0.001f * static_cast<float>(i % 1000);
    }
    const CString configuration = SceneXml(dialog);
    // A running program has written its presentation's text before (at its start and at each
    // change): one replacement first, so that each one timed finds the text of the one before.
    ReplaceSceneConfiguration(dialog, SceneRef(0), configuration, -1);
    const long faultsBefore = PageFaults();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReplaceSceneConfiguration(dialog, SceneRef(0), configuration, -1));
    }
    state.counters["page_faults_per_replacement"] =
        static_cast<double>(PageFaults() - faultsBefore) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["configuration_chars"] = static_cast<double>(configuration.GetLength());
    dialog.presentation.placements.clear();
}

void BM_ReplaceSceneNamingTheSameSources(benchmark::State& state) {
    ReplaceSceneOfItems(state, static_cast<int>(state.range(0)), [](int i, CVideoItem& item) {
        CString file;
        file.Format(u"D:\\media\\show\\clip-%d.mp4", i);
        item.source->SetSourceText(file.GetString(), SOURCE_KIND_MEDIA_FILE);
    });
}
BENCHMARK(BM_ReplaceSceneNamingTheSameSources)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// The same with every item on one source, as a presentation may have it: the new items join the
// source's item list and the old ones leave it, while the list holds both.
void BM_ReplaceSceneOfManyItemsOnOneSource(benchmark::State& state) {
    ComPtr<CVideoSource> shared;
    ReplaceSceneOfItems(state, static_cast<int>(state.range(0)), [&shared](int, CVideoItem& item) {
        if (!shared) {
            shared = item.source;
            shared->SetSourceText(u"D:\\media\\show\\clip.mp4", SOURCE_KIND_MEDIA_FILE);
        } else {
            item.SetSource(shared.Get());
        }
    });
}
BENCHMARK(BM_ReplaceSceneOfManyItemsOnOneSource)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
