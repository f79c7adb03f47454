// Timer 101: the media time texts of plug-in items, and the cue points, out points and finish
// actions of the local media files the views show. Runs on the window thread without a dialog
// lock; each item is held while it is used.
#include <list>
#include <memory>
#include <set>
#include <vector>

#include "app/main_dialog.h"
#include "app/media_cue_walk.h"
#include "items/item_properties.h"
#include "items/video_item.h"
#include "scenes/haldor_view.h"
#include "sources/video_source.h"

namespace {

// The source's playback halts where it is: its group pauses, or a source outside a group stops.
void StopPlayback(CVideoSource& source) {
    if (source.HasPlaybackSync()) {
        source.syncGroup->PauseAll();
    } else if (source.graphObject) {
        source.graphObject->SetText(u"state\\state", u"stopped");
    }
}

void StartPlayback(CVideoSource& source) {
    if (source.HasPlaybackSync()) {
        source.syncGroup->RunAll();
    } else if (source.graphObject) {
        source.graphObject->SetText(u"state\\state", u"running");
    }
}

void SeekGroupOf(CVideoSource& source, INT64 time) {
    if (source.syncGroup) {
        source.syncGroup->Seek(time);
    }
}

// The playlist chose another file: the source opens it from its start. True when it did.
bool OpenSelectedFile(CVideoSource& source) {
    // The old file's engine objects stay alive until the new file is open.
    const ComPtr<IJXMediaGraph> oldGraph = source.graphObject;
    const ComPtr<IRenderObject> oldRenderObject = source.renderObject;
    source.Unload();
    source.LastPosition = 0;
    const CString text = source.item;
    if (FAILED(source.SetSourceAndRestart(text.GetString(), source.type))) {
        return false;
    }
    source.ApplyVolume();
    return true;
}

// The action a finished file takes when its playlist has nothing more: an animated picture that
// is not one of several playlist files loops whatever its setting says.
INT EffectiveFinishAction(const CVideoSource& source) {
    constexpr INT kLoop = 2;
    if (source.animatedPicture != 0 && source.playlist.size() < 2) {
        return kLoop;
    }
    return source.OpWhenFinished;
}

}  // namespace

void CHaldorDlg::OnMediaTimer() {
    std::set<CVideoSource*> visited;
    for (const std::unique_ptr<CHaldorView>& view : m_views) {
        if (!view || !view->m_videoDlg) {
            continue;
        }
        ComPtr<CVideoPlaceConfig> scene;
        if (FAILED(view->GetScene(scene, false)) || !scene) {
            continue;
        }
        const std::list<ComPtr<CVideoItem>> items = scene->items;
        for (const ComPtr<CVideoItem>& item : items) {
            item->UpdateOverlayConfig();
            const ComPtr<CVideoSource> source = item->source;
            if (!source || !source->HasPlaybackSync() || !source->syncGroup->IsRunning() ||
                !visited.insert(source.Get()).second) {
                continue;
            }
            FollowMediaPosition(*source);
        }
    }
}

void CHaldorDlg::FollowMediaPosition(CVideoSource& source) {
    CVideoSync& group = *source.syncGroup;
    const INT64 now = group.GetGraphTime();
    const CueStep step = WalkCuePoints(source.cuePointList, source.lastGroupTime, now,
                                       source.InPoint, source.OutPoint, group.GetDuration());
    INT64 time = step.time;
    if (source.OutPoint > source.InPoint && time >= source.OutPoint) {
        OnMediaFinished(&source, time);
    } else if (step.seek) {
        if (step.pauseFirst) {
            group.PauseAll();
        }
        group.Seek(time);
    }
    source.lastGroupTime = time;
}

void CHaldorDlg::OnMediaFinished(CVideoSource* source, INT64& time) {
    if (source == nullptr) {
        return;
    }
    const ComPtr<CVideoSource> held(source);
    StopPlayback(*source);
    switch (source->AdvancePlaylist()) {
        case 1:
            if (OpenSelectedFile(*source)) {
                StartPlayback(*source);
                RefreshScenesOfItems(source);
                time = source->InPoint;
            }
            return;
        case 2:
            source->ApplyVolume();
            time = source->InPoint;
            SeekGroupOf(*source, time);
            StartPlayback(*source);
            return;
        default:
            break;
    }
    const INT action = EffectiveFinishAction(*source);
    if (action < 1 || action > 4) {
        return;  // the file stays stopped at its end
    }
    switch (source->RestartPlaylist()) {
        case 1:
            if (OpenSelectedFile(*source)) {
                StopPlayback(*source);
            }
            RefreshScenesOfItems(source);
            break;
        case 2:
            source->ApplyVolume();
            break;
        default:
            break;
    }
    time = source->InPoint;
    SeekGroupOf(*source, time);
    // Held and copied: hiding or pushing an item may change the source's list.
    const std::vector<ComPtr<CVideoItem>> items(source->items.begin(), source->items.end());
    switch (action) {
        case 2:
            StartPlayback(*source);
            break;
        case 3:
            for (const ComPtr<CVideoItem>& item : items) {
                CString hidden(u"0");
                AccessItemProperty(item.Get(), u"prop:visible", hidden, false, 255);
            }
            break;
        case 4:
            source->redrawRequested = 0;
            for (const ComPtr<CVideoItem>& item : items) {
                item->PushRenderObject();
            }
            RefreshScenesOfItems(source);
            break;
        default:
            break;
    }
}
