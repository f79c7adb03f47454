// Game control, the in-game overlay, the hooks and raw input of the dialog.
#include "app/main_dialog.h"

#include "common/globals/global_objects.h"
#include "dialogs/fake_cursor.h"
#include "dialogs/hide_cursor.h"
#include "platform/base/hresult.h"
#include "special/haldor_overlay_layer.h"
#include "special/overlay_dlg.h"
#include "special/tovrel_page.h"

namespace {

// Runs on the thread that installed the hook, inside its message retrieval. The map lock is held
// while the dialog's member is written: a dialog in teardown removes its entry under the same
// lock, so the dialog found here is alive. The application-audio source then follows the new
// foreground window; the dialog stays alive meanwhile, as only its own thread (this one) tears
// it down, and it removes the hook first.
void ForegroundWinEventProc(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG, LONG, DWORD, DWORD) {
    if (event != EVENT_SYSTEM_FOREGROUND) {
        return;
    }
    CHaldorDlg* dialog = nullptr;
    {
        GlobalObjects& globals = Globals();
        CAutoLock lock(&globals.foregroundHooksLock);
        const auto found = globals.foregroundHooks.find(hook);
        if (found != globals.foregroundHooks.end()) {
            dialog = found->second;
            dialog->m_foregroundWindow = hwnd;
        }
    }
    if (dialog != nullptr) {
        dialog->SelectForegroundGameSource();
    }
}

}  // namespace

// The window and overlay classes are complete here, so they are made and deleted here.
OverlayWindows::OverlayWindows() = default;
OverlayWindows::~OverlayWindows() = default;
InGameOverlayPages::InGameOverlayPages() = default;
InGameOverlayPages::~InGameOverlayPages() = default;

void CHaldorDlg::ReleaseInGameOverlays() noexcept {
    // Taken out under the locks and let go of outside them: their teardown calls the browsers,
    // the overlay components and the pipes' threads.
    ComPtr<CHaldorOverlayLayer> overlays[OverlayWindows::kPageCount];
    std::map<CString, ComPtr<CHaldorTovrelPage>> pages;
    {
        CAutoLock lock(&m_overlayWindows.lock);
        for (int i = 0; i < OverlayWindows::kPageCount; ++i) {
            overlays[i] = std::move(m_overlayWindows.pages[i]);
        }
    }
    {
        CAutoLock lock(&m_inGameOverlayPages.lock);
        pages.swap(m_inGameOverlayPages.pages);
    }
}

HRESULT CHaldorDlg::InstallForegroundHook() {
    RemoveForegroundHook();
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                         &ForegroundWinEventProc, 0, 0,
                                         WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    if (hook == nullptr) {
        return HRESULT_FROM_WIN32(GetLastError());
    }
    GlobalObjects& globals = Globals();
    CAutoLock lock(&globals.foregroundHooksLock);
    globals.foregroundHooks[hook] = this;
    m_foregroundHook = hook;
    return S_OK;
}

CHaldorDlg* CHaldorDlg::FindForegroundHookDialog(HWINEVENTHOOK hook) {
    GlobalObjects& globals = Globals();
    CAutoLock lock(&globals.foregroundHooksLock);
    const auto found = globals.foregroundHooks.find(hook);
    return found != globals.foregroundHooks.end() ? found->second : nullptr;
}

void CHaldorDlg::RemoveForegroundHook() noexcept {
    // Without a hook there is no entry: the process's map and its lock are left alone.
    if (m_foregroundHook == nullptr) {
        return;
    }
    UnhookWinEvent(m_foregroundHook);
    GlobalObjects& globals = Globals();
    CAutoLock lock(&globals.foregroundHooksLock);
    globals.foregroundHooks.erase(m_foregroundHook);
    m_foregroundHook = nullptr;
}

void CHaldorDlg::StopGameHookThreads() noexcept {
    // The hook thread posts to the message thread: it ends first, so nothing arrives at a
    // receiver that has gone.
    m_gameHotKeyHookThread.Stop();
    m_gameHookMessageThread.Stop();
}

void CHaldorDlg::AddKeyboardRawInputRequest() {
    const RAWINPUTDEVICE keyboard{RawInputFilter::kGenericDesktopPage,
                                  RawInputFilter::kKeyboardUsage, 0, nullptr};
    CAutoLock lock(&m_rawInputFilter.lock);
    m_rawInputFilter.Add(keyboard);
}
