// Timer 106: screen sources whose window or region moved or went, or that captured nothing for
// too long, are loaded again; each scene that shows one of them is told once.
#include <list>
#include <set>
#include <vector>

#include "app/main_dialog.h"
#include "app/scene_collection.h"
#include "app/timer_thresholds.h"
#include "items/video_item.h"
#include "platform/clock/clock.h"
#include "sources/video_source.h"

void CHaldorDlg::OnScreenTargetTimer() {
    const DWORD now = GetTickCount();
    std::set<CVideoSource*> visited;
    std::vector<ComPtr<CVideoSource>> reloaded;
    presentation.ForEachScene([&](CVideoPlaceConfig* scene) {
        const std::list<ComPtr<CVideoItem>> items = scene->items;
        for (const ComPtr<CVideoItem>& item : items) {
            const ComPtr<CVideoSource> source = item->source;
            if (!source || source->type != SOURCE_KIND_SCREEN ||
                !visited.insert(source.Get()).second) {
                continue;
            }
            INT changed = 0;
            source->CheckScreenTarget(changed);
            const bool capturesNothing =
                source->renderState == 0 && IsOverdue(source->renderStateTick, now);
            if (changed != 0 || capturesNothing) {
                source->Reload();
                reloaded.push_back(source);
            }
        }
    });
    std::vector<ComPtr<CVideoPlaceConfig>> scenes;
    for (const ComPtr<CVideoSource>& source : reloaded) {
        AddScenesOfItems(scenes, *source);
    }
    for (const ComPtr<CVideoPlaceConfig>& scene : scenes) {
        scene->NotifyChanged();
    }
}
