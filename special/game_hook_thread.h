// The game-control hook thread: while a captured game is controlled from the program, it watches
// the whole desktop's keyboard and mouse through low-level hooks installed on a thread of its own,
// and forwards every event as a thread message (WM_USER + code) to the game-hook message thread
// and to one optional external thread.
//
// The hook procedures find their object through the process-wide registry of game hook threads
// (keyed by thread id): the thread adds itself at its start and removes itself at its end, so a
// procedure never reaches an object whose thread has ended.
//
// Messages posted, in this order for each event:
//   code 0 (window under the cursor, 0) then the mouse message (button bits, screen point);
//   code 1 (foreground window, 0) then the key message (virtual key, key lParam);
//   code 2 (0, 0) when the input desktop was switched.
#pragma once

#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"
#include "platform/ui/hooks.h"
#include "platform/ui/win_events.h"
#include "special/low_level_hook_thread.h"

class CZorvicVesmarHookThr : public CLowLevelHookThread {
public:
    // The codes of the messages that are not input events themselves.
    static constexpr UINT kWindowUnderCursorCode = 0;
    static constexpr UINT kForegroundWindowCode = 1;
    static constexpr UINT kDesktopSwitchCode = 2;

    // Non-zero flags ask for the low-level mouse and keyboard hooks.
    CZorvicVesmarHookThr(INT mouseWanted, INT keyboardWanted);
    // Stops the thread first: the hook procedures must not outlive the object.
    ~CZorvicVesmarHookThr() override;

    // The thread that receives the posted messages (the game-hook message thread), 0 for none;
    // each returns the previous id.
    DWORD SetTargetThreadId(DWORD threadId);
    // The second, external receiving thread, 0 for none.
    DWORD SetExtId(DWORD threadId);
    DWORD GetExtId();
    // The game window input is forwarded to while the game is controlled (none: not
    // controlled), and how the game was connected; `reserved` is 0.
    void SetControlTarget(HWND window, LONG reserved, DWORD connectionType);
    HWND ControlTarget();
    DWORD ControlConnectionType();

    DWORD ThreadProc() override;

private:
    void PostToTargets(UINT code, WPARAM wParam, LPARAM lParam);
    void OnKeyEvent(WPARAM message, const KBDLLHOOKSTRUCT& event);
    void OnMouseEvent(WPARAM message, const MSLLHOOKSTRUCT& event);
    // Installs the hooks asked for and the desktop-switch WinEvent hook; removes them again.
    void InstallHooks();
    void RemoveHooks();

    static CZorvicVesmarHookThr* ObjectOfCurrentThread();
    static LRESULT KeyboardProc(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT MouseProc(int code, WPARAM wParam, LPARAM lParam);
    static void DesktopSwitchProc(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG idObject,
                                  LONG idChild, DWORD eventThread, DWORD eventTime);

    CCritSec m_lock;
    DWORD m_targetThreadId = 0;         // under the lock
    DWORD m_externalThreadId = 0;       // under the lock
    HWND m_controlTarget = nullptr;     // under the lock
    DWORD m_controlConnectionType = 0;  // under the lock
    const INT m_mouseEnabled;
    const INT m_keyboardEnabled;
    // Used by the hook thread only.
    HHOOK m_mouseHook = nullptr;
    HHOOK m_keyboardHook = nullptr;
    HWINEVENTHOOK m_desktopSwitchHook = nullptr;
};
