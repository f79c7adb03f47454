// The game-hook message thread: the dialog's receiver of game input. The game-control hook
// thread (special/game_hook_thread.h), or a script plug-in that hooks input itself, posts every
// mouse, key and character event of the desktop to it as thread messages WM_USER + code. This
// thread keeps the modifier keys' state from them, tells the main page of hot keys and input
// ("AppOnKeyPress(vk, modifiers);", "OnInputHookEvent(message, wParam, lParam)",
// "OnInputHookReset()") and, while a game window is controlled, moves the fake cursor and feeds
// the events to the browsers of the in-game overlay (special/game_hook_overlay_input.h).
//
// With secure hot keys (the application parameter "secure_hotkeys", on unless it is 0) plain
// typing never reaches a page: only keys with Ctrl, Alt or a Windows key, F1 to F12, and the
// modifier keys themselves are told, and only while the hook flags ask for keys. Without secure
// hot keys every key press is told as "AppOnKeyPress".
//
// The control window and mode are stored atomically and the control event set while a window is
// held, so that the thread reads them without a lock; so are the hook flags.
#pragma once

#include <atomic>
#include <vector>

#include "common/threads/worker_thread.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "platform/ui/ui_messages.h"
#include "special/conn_window.h"

class CHaldorDlg;

class CZorvicVesmarHookMsgThr : public CAMThread2 {
public:
    // Modifier bits: 1 Shift, 2 Ctrl, 4 Alt, 8 Windows key; generic | left | right.
    static constexpr BYTE kShift = 1;
    static constexpr BYTE kControl = 2;
    static constexpr BYTE kAlt = 4;
    static constexpr BYTE kWindows = 8;
    // The hook flags ("game:hook"): keys are reported in secure mode, mouse events are
    // reported, a script plug-in hooks input in place of the hook thread.
    static constexpr INT kReportKeys = 1;
    static constexpr INT kReportMouse = 2;
    static constexpr INT kPluginHooksInput = 8;

    // `owner` is the dialog the input is for (none in tests of the thread alone); it outlives
    // this object.
    explicit CZorvicVesmarHookMsgThr(CHaldorDlg* owner);
    // Stops the thread first.
    ~CZorvicVesmarHookMsgThr() override;

    // The hook flags, stored before Start.
    void SetHookFlags(INT flags) { m_hookFlags.store(flags); }
    INT HookFlags() const { return m_hookFlags.load(); }
    // Reads "secure_hotkeys" and starts the thread. E_FAIL when one runs already or none could
    // be made.
    HRESULT Start();
    // Clears the hook flags, asks the thread to end (the exit command) and waits for it.
    void Stop();
    // The running thread's id (what the hook thread is told to post to), 0 without one.
    DWORD ThreadId() const { return m_threadId.load(); }

    // Holds the controlled game window (none: no control) and its connection mode (1: the mouse
    // moves a fake cursor over the game).
    void SetControlWindow(HWND window, DWORD mode);
    // True while a control window is held.
    bool IsControlActive();
    HWND ControlWindow() const { return m_controlWindow.load(); }
    DWORD ControlMode() const { return m_controlMode.load(); }

    // The modifier keys held, as the posted key events tell them: generic | left | right.
    BYTE Modifiers() const;
    // Whether secure hot keys were on at the last start.
    bool SecureHotKeys() const { return m_secureHotKeys.load(); }

    CHaldorDlg* Owner() const { return m_owner; }

    DWORD ThreadProc() override;

private:
    // One posted message of code 0 or more.
    void OnHookMessage(const MSG& message);
    // One input event: modifiers, hot keys, page statements and the overlay.
    void OnInputEvent(DWORD messageTime, UINT message, WPARAM wParam, LPARAM lParam);
    // Follows the modifier keys; whether `virtualKey` is one.
    bool TrackModifier(UINT message, WORD virtualKey);
    // Whether the key event is a hot key under secure hot keys, keeping the held ones.
    bool IsSecureHotKey(UINT message, WORD virtualKey);
    // Runs `statement` in the main dialog's page sinks, when any listens.
    void TellPages(const CString& statement);

    CHaldorDlg* const m_owner;
    HANDLE m_controlEvent;  // manual reset; set while a control window is held
    std::atomic<HWND> m_controlWindow{nullptr};
    std::atomic<DWORD> m_controlMode{0};
    // The window class this thread's messages could go through; the thread makes no window.
    CJXConnWindow m_messageWindow;
    std::atomic<BYTE> m_genericModifiers{0};
    std::atomic<BYTE> m_leftModifiers{0};
    std::atomic<BYTE> m_rightModifiers{0};
    std::atomic<bool> m_secureHotKeys{true};
    // Keys whose down was reported in secure mode and whose up is still due; the thread's.
    std::vector<WORD> m_heldHotKeys;
    std::atomic<INT> m_hookFlags{0};
};
