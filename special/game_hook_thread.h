// The game-control hook thread: while a captured game is controlled from the program, it watches
// the whole desktop's keyboard and mouse through low-level hooks set on a thread of its own,
// swallows the input meant for the controlled game window (the program works the game for the
// user), and forwards every event as a thread message (WM_USER + code) to the game-hook message
// thread and to one optional external thread of this process.
//
// The hook procedures find their object through the process-wide registry of game hook threads
// (keyed by thread id): the thread adds itself at its start and removes itself at its end, so a
// procedure never reaches an object whose thread has ended. A hook silent for 5000 ms is set
// again (LowLevelHook).
//
// Messages posted, in this order for each event:
//   code 0 (window under the cursor, or the capture window, 0) then the mouse message (button
//     bits and wheel data, screen point);
//   code 1 (foreground window, 0) then the key message (virtual key, key lParam), then for a key
//     that types text one WM_CHAR (WM_SYSCHAR after a system key) per UTF-16 unit;
//   WM_CHAR of the character an Alt+numpad code typed, when Alt goes up;
//   code 2 (0, 0) when the input desktop was switched.
//
// What is swallowed: a key of the controlled window in the foreground, but never a modifier,
// Caps Lock or a Windows key, and never a key-down of an allowed hot key (Alt+Tab, Ctrl+Escape
// and those of the parameter "hook_allowhotkeys"); a click or wheel turn inside the controlled
// window's client area, which then comes to the foreground (the wheel leaves it); every mouse
// event while a window is controlled in mouse-capture mode (1).
#pragma once

#include <set>

#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"
#include "platform/ui/hooks.h"
#include "platform/ui/keyboard_layout.h"
#include "platform/ui/win_events.h"
#include "special/low_level_hook_thread.h"

class CZorvicVesmarHookThr : public CLowLevelHookThread {
public:
    // The codes of the messages that are not input events themselves.
    static constexpr UINT kWindowUnderCursorCode = 0;
    static constexpr UINT kForegroundWindowCode = 1;
    static constexpr UINT kDesktopSwitchCode = 2;
    // Allowed hot keys always in the set: Alt+Tab and Ctrl+Escape, as (modifiers << 8) | key.
    static constexpr WORD kAltTab = 0x409;
    static constexpr WORD kCtrlEscape = 0x21B;
    // The control mode in which every mouse event goes to the game through the program.
    static constexpr DWORD kMouseCaptureMode = 1;

    // Non-zero flags ask for the low-level keyboard and mouse hooks. Reads "hook_allowhotkeys".
    CZorvicVesmarHookThr(INT keyboardEnabled, INT mouseEnabled);
    // Stops the thread first: the hook procedures must not outlive the object.
    ~CZorvicVesmarHookThr() override;

    // The thread that receives the posted messages (the game-hook message thread), 0 for none;
    // each returns the previous id.
    DWORD SetTargetThreadId(DWORD threadId);
    // The second, external receiving thread, 0 for none.
    DWORD SetExtId(DWORD threadId);
    DWORD GetExtId();
    // The controlled game window (none: not controlled), a process whose windows count as
    // controlled too (0: none), and the control mode.
    void SetControlTarget(HWND window, DWORD processId, DWORD mode);
    HWND ControlTarget();
    DWORD ControlMode();

    // The allowed hot keys, as (modifiers << 8) | virtual key.
    const std::set<WORD>& AllowedHotKeys() const { return m_allowedHotKeys; }

    DWORD ThreadProc() override;

private:
    // What a dead key left to be translated again with the next key.
    struct DeadKey {
        bool valid = false;
        UINT virtualKey = 0;
        UINT scanValue = 0;
        BYTE keyboardState[256] = {};
        UINT flags = 0;
        HKL layout = nullptr;
    };

    void PostToTargets(UINT code, WPARAM wParam, LPARAM lParam);
    // Whether `window` belongs to the controlled game: its root is the control window, or its
    // process is the control process.
    bool IsControlled(HWND window);
    // The event's handling; whether it is swallowed.
    bool OnKeyEvent(UINT message, const KBDLLHOOKSTRUCT& event);
    bool OnMouseEvent(UINT message, const MSLLHOOKSTRUCT& event);
    // A key down: its text (dead keys kept and replayed), posted after the key; the result of
    // swallowing, `swallow` as the target rule said.
    bool OnKeyDown(UINT message, const KBDLLHOOKSTRUCT& event, HWND foreground, LPARAM keyLParam,
                   bool swallow);
    // A key up: the character of an Alt+numpad code when Alt goes up.
    void OnKeyUp(UINT message, const KBDLLHOOKSTRUCT& event, LPARAM keyLParam);
    // Follows the buttons held from the mouse messages.
    void TrackButtons(UINT message, const MSLLHOOKSTRUCT& event);
    void InstallHooks();
    void RemoveHooks();

    static CZorvicVesmarHookThr* ObjectOfCurrentThread();
    static LRESULT KeyboardProc(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT MouseProc(int code, WPARAM wParam, LPARAM lParam);
    static void DesktopSwitchProc(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG idObject,
                                  LONG idChild, DWORD eventThread, DWORD eventTime);

    CCritSec m_lock;
    HWND m_controlWindow = nullptr;  // under the lock, as the four below
    DWORD m_controlProcessId = 0;
    DWORD m_controlMode = 0;
    DWORD m_targetThreadId = 0;
    DWORD m_externalThreadId = 0;
    const INT m_keyboardEnabled;
    const INT m_mouseEnabled;
    std::set<WORD> m_allowedHotKeys;  // set by the constructor only
    // Used by the hook thread only.
    HookModifierKeys m_modifiers;
    DeadKey m_deadKey;
    BYTE m_altNumpadMode = 0;  // 0 none, 1 OEM code page (1-9 first), 2 ANSI code page (0 first)
    DWORD m_altNumpadValue = 0;
    DWORD m_mouseButtons = 0;  // MK_ bits of the buttons held
    LowLevelHook m_mouseHook{WH_MOUSE_LL, &MouseProc, m_mouseEnabled};
    LowLevelHook m_keyboardHook{WH_KEYBOARD_LL, &KeyboardProc, m_keyboardEnabled};
    HWINEVENTHOOK m_desktopSwitchHook = nullptr;
};
