// The running games the game sources choose from, and the foreground game the application sound
// follows.
#include <algorithm>

#include "app/main_dialog.h"
#include "app/window_identity.h"
#include "items/video_item.h"
#include "platform/clock/clock.h"
#include "platform/kernel/threads.h"
#include "scenes/haldor_view.h"
#include "sources/video_source.h"

namespace {

// A game whose last frame is older is no longer running for the callers that want recent ones.
constexpr DWORD kRecentFrameMs = 2000;

}  // namespace

HRESULT CHaldorDlg::RebuildGameSourceList(CZorvicGameSourceXML& list, BOOL recentOnly) {
    list.sources.clear();
    if (m_settings.m_gameSources == 0) {
        return S_OK;
    }
    {
        CAutoLock lock(&m_gameSourceListLock);
        list = m_gameSourceList;
    }
    const bool ownIncluded = m_settings.m_gameSourceSelf != 0;
    const DWORD ownProcess = GetCurrentProcessId();
    const DWORD now = GetTickCount();
    std::erase_if(list.sources, [&](const CZorvicGameSourceXML_src& game) {
        // Unsigned differences: the tick count's wrap does not matter.
        return (!ownIncluded && game.pid == ownProcess) ||
               (recentOnly != FALSE && now - game.lastframets > kRecentFrameMs);
    });
    return S_OK;
}

void CHaldorDlg::SelectForegroundGameSource() {
    const DWORD foreground = GetWindowProcessId(m_foregroundWindow);
    if (foreground == 0 || m_views.empty() || !m_views[0] || m_views[0]->m_windowsCreated == 0) {
        return;
    }
    ComPtr<CVideoPlaceConfig> scene;
    if (FAILED(m_views[0]->GetScene(scene, false)) || !scene) {
        return;
    }
    for (const ComPtr<CVideoItem>& item : scene->items) {
        const ComPtr<CVideoSource> source = item->source;
        if (!source) {
            continue;
        }
        const DWORD process = source->capturedProcessId != 0
                                  ? source->capturedProcessId
                                  : GetWindowProcessId(source->capturedWindow);
        if (process == foreground) {
            m_settings.m_appAudioProcess = foreground;
            SetApplicationAudioSource();
            return;
        }
    }
}
