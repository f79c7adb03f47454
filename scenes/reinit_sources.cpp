// Every source built again, and every view reloaded, without a change of the presentation: what a
// user asks for when devices or files changed under the running program.
#include <utility>
#include <vector>

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "scenes/view_transition.h"

namespace {

// The replay outputs of `map`, by name and channel text: they hold the old sources' pictures, so
// they start again once the sources are back.
void CollectReplayOutputs(const OutputMap& map, std::vector<std::pair<CString, CString>>& replays) {
    for (const auto& [name, output] : map) {
        if (output.writer.targetType == u"replay") {
            replays.emplace_back(name, output.channelXml);
        }
    }
}

}  // namespace

HRESULT CHaldorDlg::ReinitSources() {
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        SaveViewSourceStates(static_cast<UINT>(i), 0);
    }
    std::vector<std::pair<CString, CString>> replays;
    std::vector<std::pair<CString, CString>> cameraReplays;
    {
        // Outputs, then sources, then render: the order every thread keeps. Loading view 0's
        // scene tells the recordings under the outputs lock.
        CAutoLock outputsLock(&m_outputsLock);
        CAutoLock sourcesLock(&m_sourcesLock);
        CAutoLock renderLock(&m_renderLock);
        for (const std::unique_ptr<CHaldorView>& view : m_views) {
            CVideoPlaceConfig* scene = view->ShownScene();
            if (scene == nullptr) {
                continue;
            }
            for (const ComPtr<CVideoItem>& item : scene->items) {
                item->DetachSource();
            }
            view->m_videoDlg->ReplaceSelection({});
            view->m_videoDlg->RefreshSourceList();
        }
        presentation.ForEachScene([](CVideoPlaceConfig* scene) {
            for (const ComPtr<CVideoItem>& item : scene->items) {
                item->DetachSource();
            }
        });
        UpdateSourceGraphs(1);
        presentation.ForEachScene([this](CVideoPlaceConfig* scene) {
            for (const ComPtr<CVideoItem>& item : scene->items) {
                scene->UpdateItemHiddenHold(item.Get());
            }
            RefreshSceneActivation(scene);
        });
        for (std::size_t i = 0; i < m_views.size(); ++i) {
            LoadSceneInView(static_cast<UINT>(i), 0, nullptr, 1);
        }
        for (const std::unique_ptr<CHaldorView>& view : m_views) {
            if (view->m_active != 0 && view->m_transition) {
                view->m_transition->m_mediaItem.Reset();
            }
        }
        // The transition is selected afresh, so that a stinger or luma clip loads again.
        const CString transition = m_settings.m_currentTransition;
        for (const std::unique_ptr<CHaldorView>& view : m_views) {
            if (view->m_active != 0 && view->m_transition) {
                view->m_transition->Finish();
                view->m_videoDlg->UpdateObjects();
            }
        }
        if (!m_views.empty() && m_views[0]->m_transition) {
            m_views[0]->m_transition->SetTransition(u"");
        }
        m_settings.m_currentTransition.Empty();
        SetTransitionForAllViews(transition);
        CollectReplayOutputs(m_outputs, replays);
        CollectReplayOutputs(m_virtualCameraOutputs, cameraReplays);
    }
    // Outside both locks: an output's start takes them in its own order.
    for (const auto& [name, channel] : replays) {
        StopStream(name.GetString());
        StartStream(channel.GetString());
    }
    for (const auto& [name, channel] : cameraReplays) {
        StopVirtualCameraOutput(name.GetString());
        StartVirtualCameraOutput(channel.GetString());
    }
    return S_OK;
}
