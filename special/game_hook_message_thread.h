// The game-hook message thread: the dialog's receiver of game input. The game-control hook
// thread (special/game_hook_thread.h), or a script plug-in that hooks input itself, posts every
// mouse, key and character event of the desktop to it as thread messages WM_USER + code. This
// thread keeps the modifier keys' state from them and, while a game window is controlled,
// holds that window for the overlay.
//
// The control window and mode are stored atomically and the control event set while a window is
// held, so that the thread reads them without a lock.
#pragma once

#include <atomic>

#include "common/threads/worker_thread.h"
#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

class CHaldorDlg;

class CZorvicVesmarHookMsgThr : public CAMThread2 {
public:
    // Modifier bits: 1 Shift, 2 Ctrl, 4 Alt, 8 Windows key; generic | left | right.
    static constexpr BYTE kShift = 1;
    static constexpr BYTE kControl = 2;
    static constexpr BYTE kAlt = 4;
    static constexpr BYTE kWindows = 8;

    // `owner` is the dialog the input is for; it outlives this object.
    explicit CZorvicVesmarHookMsgThr(CHaldorDlg* owner);
    // Stops the thread first.
    ~CZorvicVesmarHookMsgThr() override;

    // How the thread takes input ("game:hook"'s mode), stored before Start.
    void SetInputMode(INT mode) { m_inputMode.store(mode); }
    INT InputMode() const { return m_inputMode.load(); }
    // Starts the thread. E_FAIL when one runs already or none could be made.
    HRESULT Start();
    // Asks the thread to end (the exit command) and waits for it. Nothing happens without one.
    void Stop();
    // The running thread's id (what the hook thread is told to post to), 0 without one.
    DWORD ThreadId() const { return m_threadId.load(); }

    // Holds the controlled game window (none: no control) and its connection mode.
    void SetControlWindow(HWND window, DWORD mode);
    // True while a control window is held.
    bool IsControlActive();
    HWND ControlWindow() const { return m_controlWindow.load(); }
    DWORD ControlMode() const { return m_controlMode.load(); }

    // The modifier keys held, as the posted key events tell them.
    BYTE Modifiers() const { return m_modifiers.load(); }

    CHaldorDlg* Owner() const { return m_owner; }

    DWORD ThreadProc() override;

private:
    // One posted message of code 0 or more.
    void OnHookMessage(UINT code, WPARAM wParam);
    // Follows the modifier keys.
    void TrackModifier(UINT message, WPARAM virtualKey);

    CHaldorDlg* const m_owner;
    HANDLE m_controlEvent;  // manual reset; set while a control window is held
    std::atomic<HWND> m_controlWindow{nullptr};
    std::atomic<DWORD> m_controlMode{0};
    std::atomic<INT> m_inputMode{0};
    // Generic, left and right bits in one value; written by the thread only.
    std::atomic<BYTE> m_modifiers{0};
};
