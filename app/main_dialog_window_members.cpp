// Audio members, meters, the window-thread members of the dialog and the end of its model.
#include <list>
#include <map>
#include <memory>

#include "app/enable_modeless_guard.h"
#include "app/main_dialog.h"
#include "platform/controls/icons.h"
#include "platform/kernel/interlocked.h"
#include "platform/picture/icon_resources.h"
#include "platform/picture/resources.h"
#include "scenes/scene_config.h"
#include "scenes/video_dlg.h"

void CHaldorDlg::LoadDialogIcon() {
    m_dialogIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(kDialogIconResource));
}

void CHaldorDlg::LookUpCompositionAndSeedNoise() {
    // The two noise values are drawn where they are declared (m_noiseValues), from the
    // generator every random effect value comes from; it is seeded once per thread.
    m_compositionLibrary = LoadLibraryW(u"dwmapi.dll");
    if (m_compositionLibrary != nullptr) {
        m_isCompositionEnabled = reinterpret_cast<CompositionQuery>(
            GetProcAddress(m_compositionLibrary, "DwmIsCompositionEnabled"));
    }
}

void CHaldorDlg::EnableModelessCounted(BOOL enable) {
    const LONG count = enable ? InterlockedIncrement(&m_modelessDisableCount)
                              : InterlockedDecrement(&m_modelessDisableCount);
    const bool changed = enable ? count == 0 : count == -1;
    if (!changed) {
        return;
    }
    // The automation clients hear it on the UI thread, in order with the other notifications;
    // the queue drops it while no client object is registered.
    try {
        m_appEventQueue.QueueEntry(std::make_unique<AppEventQueueEntry>(
            AppEventKind::Event, u"EnableModeless", enable ? u"1" : u"0", nullptr, 0, 0));
    } catch (const std::bad_alloc&) {
        // Out of memory: the clients miss this one change; the count itself is right.
    }
}

CEnableModelessGuard::CEnableModelessGuard(CHaldorDlg& dialog) : m_dialog(dialog) {
    m_dialog.EnableModelessCounted(FALSE);
}

CEnableModelessGuard::~CEnableModelessGuard() {
    m_dialog.EnableModelessCounted(TRUE);
}

void CHaldorDlg::StopAudioWorkers() noexcept {
    m_meterEventThread.Stop();
    m_audioProxyServer.Stop();
}

void CHaldorDlg::DestroyMainUiHostWindow() noexcept {
    if (m_mainUiHostWindow.m_hWnd != nullptr) {
        m_mainUiHostWindow.DestroyWindow();
    }
}

void CHaldorDlg::DeleteSkinBrushes() noexcept {
    for (HBRUSH& brush : m_skinBrushes) {
        if (brush != nullptr) {
            DeleteObject(brush);
            brush = nullptr;
        }
    }
}

void CHaldorDlg::ClearViewScenes() noexcept {
    // A view's scene changes under the render lock, as every scene change does.
    CAutoLock lock(&m_renderLock);
    for (const std::unique_ptr<CHaldorView>& view : m_views) {
        if (view && view->m_videoDlg) {
            view->m_videoDlg->SetScene(nullptr);
        }
    }
}

void CHaldorDlg::EmptyPresentationScenes() noexcept {
    CAutoLock lock(&m_renderLock);
    // The collections are emptied before their scenes go, so that a scene on its way out finds
    // none of them half cleared.
    std::list<ComPtr<CVideoPlaceConfig>> listed;
    listed.swap(presentation.placements);
    std::map<CString, ComPtr<CVideoPlaceConfig>> internal;
    internal.swap(presentation.internalScenes);
}

void CHaldorDlg::ReleaseWindowMembers() noexcept {
    m_isCompositionEnabled = nullptr;
    if (m_compositionLibrary != nullptr) {
        FreeLibrary(m_compositionLibrary);
        m_compositionLibrary = nullptr;
    }
    if (m_dialogIcon != nullptr) {
        DestroyIcon(m_dialogIcon);
        m_dialogIcon = nullptr;
    }
}
