// One frame of the render thread, under the render lock: everything that depends on time moves
// to the frame's time, then the engine composes and presents.
#include <algorithm>
#include <vector>

#include "app/main_dialog.h"
#include "app/main_dialog_messages.h"
#include "common/util/debug_log.h"
#include "items/unit_random.h"
#include "items/video_item.h"
#include "outputs/composition_layout.h"
#include "platform/ui/message_queue.h"
#include "scenes/haldor_view.h"
#include "scenes/preset_links.h"
#include "scenes/scene_config.h"
#include "scenes/video_dlg.h"
#include "scenes/video_thread.h"
#include "scenes/view_transition.h"

namespace {

bool IsDeviceLoss(HRESULT hr) {
    return hr == D3DERR_DEVICELOST || hr == DXGI_ERROR_DEVICE_REMOVED ||
           hr == DXGI_ERROR_DEVICE_HUNG || hr == DXGI_ERROR_DEVICE_RESET;
}

// The scenes whose items changed this frame, each once, in the order of their last change.
class ChangedScenes {
public:
    void Add(CVideoPlaceConfig* scene) {
        if (scene == nullptr) {
            return;
        }
        std::erase(m_scenes, scene);
        m_scenes.push_back(scene);
    }
    void Notify() const {
        for (CVideoPlaceConfig* scene : m_scenes) {
            scene->NotifyChanged();
        }
    }

private:
    std::vector<CVideoPlaceConfig*> m_scenes;
};

// A preset move: the item shows its values eased to `time`; at the end the move switches off
// and the item shows the preset's own values. Colours are rebuilt with the other items of the
// source that share them; a new place is laid out again.
void AdvanceMove(CVideoItem& item, LONGLONG time) {
    ItemTransitionState& move = item.transition;
    move.currentTime = time;
    const double progress =
        std::clamp(static_cast<double>(time - move.switchTime) /
                       static_cast<double>(std::max<LONGLONG>(move.duration, 1)),
                   0.0, 1.0);
    move.factor = item.GetEasedProgress(static_cast<float>(progress));
    const bool stepsVisibility = (move.flags & kTransitionAnimatesVisible) != 0;
    if (time >= move.switchTime + move.duration) {
        move.flags = 0;
    }
    RerenderPresetLinkedValues(item, stepsVisibility);
}

}  // namespace

void CVideoThread::ComposeFrame(LONGLONG time, LONGLONG due) {
    CAutoLock lock(&RenderLock());
    if (!m_engine) {
        return;
    }
    UpdateEyeTracker();
    UpdateRandomNoise();
    AdvanceViewTransitions(time);
    AdvanceItemAnimations(time);
    PresentFrame(due);
}

void CVideoThread::UpdateEyeTracker() {
    CHaldorDlg::EyeTrackerRecord& tracker = m_owner->m_eyeTracker;
    CAutoLock lock(&tracker.lock);
    if (tracker.positionChanged != 0) {
        tracker.positionChanged = 0;
        m_engine->SetPairProperty(u"objtype\\tobii\\pos",
                                  static_cast<LONG>(tracker.position & 0xFFFFFFFFu),
                                  static_cast<LONG>(tracker.position >> 32));
    }
    m_engine->SetBoolProperty(u"objtype\\tobii\\active",
                              tracker.enabled != 0 && tracker.status == u"tracking");
}

void CVideoThread::UpdateRandomNoise() {
    m_owner->m_noiseValues.DrawFrameValue();
    if (m_owner->m_randomNoiseObjects.empty()) {
        return;
    }
    const CString registers = m_owner->m_noiseValues.FormatRegisters();
    for (const auto& [name, object] : m_owner->m_randomNoiseObjects) {
        const CString text = u"<object>" + FormatNoiseObject(name, registers) + u"</object>";
        object->SetTextProperty(u"objects", text);
    }
}

void CVideoThread::AdvanceViewTransitions(LONGLONG time) {
    bool mediaEnded = false;
    for (std::size_t number = 0; number < m_owner->m_views.size(); ++number) {
        CHaldorView& view = *m_owner->m_views[number];
        if (view.m_active != 0 && AdvanceViewTransition(view, static_cast<UINT>(number), time)) {
            mediaEnded = true;
        }
    }
    if (!mediaEnded) {
        return;
    }
    // The clip's end ends the transitions of every view.
    for (std::size_t number = 0; number < m_owner->m_views.size(); ++number) {
        CHaldorView& view = *m_owner->m_views[number];
        if (view.m_active != 0 && view.m_transition) {
            PostTransitionEnd(*view.m_transition, static_cast<UINT>(number));
        }
    }
}

void CVideoThread::PostTransitionEnd(CViewTransition& transition, UINT number) {
    if (transition.m_endPosted == 0 && m_owner->m_hWnd != nullptr &&
        PostMessageW(m_owner->m_hWnd, main_dialog_message::kViewTransitionEnd, number, 0) !=
            FALSE) {
        transition.m_endPosted = 1;
    }
}

bool CVideoThread::AdvanceViewTransition(CHaldorView& view, UINT number, LONGLONG time) {
    CViewTransition* transition = view.m_transition.get();
    CVideoDlg* window = view.m_videoDlg.get();
    bool changed = false;
    bool mediaEnded = false;
    if (transition != nullptr && transition->m_mediaItem && transition->m_startTime > 0) {
        mediaEnded = transition->AdvanceMedia(time, changed);
    } else if (transition != nullptr && transition->m_transitionObject &&
               transition->m_startTime >= 1) {
        const double progress =
            std::max(0.0, static_cast<double>(time - transition->m_startTime) /
                              static_cast<double>(std::max<LONGLONG>(transition->m_duration, 1)));
        transition->m_registers[1] = haldor::items::UnitRandom();
        transition->m_registers[3] = static_cast<float>(progress);
        if (progress > 1) {
            PostTransitionEnd(*transition, number);
        } else {
            if (window != nullptr) {
                window->PutObjectsProperty(u"objectpsregs:transition",
                                           transition->FormatRegisters());
            }
            if (time >= transition->m_startTime) {
                transition->SetupEffectObject(time);
                if (transition->m_started == 0) {
                    transition->m_started = 1;
                    changed = true;
                }
            }
        }
    }
    if (window == nullptr) {
        return mediaEnded;
    }
    if (window->ShowsRandomNoise()) {
        window->UpdateRandomNoiseOverlay();
        window->UpdateObjects();
    } else if (changed) {
        window->UpdateObjects();
    }
    return mediaEnded;
}

void CVideoThread::AdvanceItemAnimations(LONGLONG time) {
    // A copy: pushing render objects must not see the list change under it.
    const std::vector<ComPtr<CVideoItem>> items = m_owner->m_animatedItems;
    ChangedScenes changedScenes;
    for (const ComPtr<CVideoItem>& item : items) {
        if (item->transition.flags != 0) {
            AdvanceMove(*item, time);
            changedScenes.Add(item->scene);
        }
        if (item->itemTransitionRunning == 0) {
            continue;
        }
        if (item->AdvanceFade(time)) {
            item->PushRenderObject();
            changedScenes.Add(item->scene);
        } else {
            item->AdvanceTransitionRegisters(item->fadeValue);
            item->RefreshChildItems();
            item->ApplyPostProcessRegisters();
        }
    }
    std::erase_if(m_owner->m_animatedItems, [](const ComPtr<CVideoItem>& item) {
        return item->transition.flags == 0 && item->itemTransitionRunning == 0;
    });
    changedScenes.Notify();
}

void CVideoThread::PresentFrame(LONGLONG due) {
    IRenderObject* statistics = nullptr;
    if (!m_owner->m_views.empty() && m_owner->m_views[0]->m_videoDlg) {
        const CVideoDlg& window = *m_owner->m_views[0]->m_videoDlg;
        statistics =
            window.m_scaledWorkspace ? window.m_scaledWorkspace.Get() : window.m_workspace.Get();
    }
    LONGLONG presentedBefore = 0;
    if (statistics != nullptr) {
        statistics->GetInt64Property(u"stats\\framespresent", &presentedBefore);
    }
    const HRESULT hr = m_engine->RenderFrame(due);
    m_lastDue = due;
    LONGLONG presentedAfter = 0;
    if (statistics != nullptr) {
        statistics->GetInt64Property(u"stats\\framespresent", &presentedAfter);
    }
    if (presentedAfter != presentedBefore) {
        ++m_framesPresented;
    }
    if (IsDeviceLoss(hr)) {
        WriteDebugLogF(u"ZHC - D3D RESET\n");
        m_engine->ResetDevice(m_resetWindow);
    } else if (++m_framesRendered == 1) {
        // One line, so that a headless run shows that the studio composes.
        WriteDebugLogF(u"render: the first frame is composed\n");
    }
}

void CHaldorDlg::AddAnimatedItem(CVideoItem* item) {
    CAutoLock lock(&m_renderLock);
    std::erase(m_animatedItems, item);
    m_animatedItems.emplace_back(item);
}

void CHaldorDlg::RemoveAnimatedItem(CVideoItem* item) {
    CAutoLock lock(&m_renderLock);
    std::erase(m_animatedItems, item);
}
