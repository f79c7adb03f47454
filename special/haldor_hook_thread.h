// CHaldorHookThr: the base of the hook threads that watch the whole desktop's mouse and keyboard
// through low-level hooks. Each runs a thread of its own that installs the hooks, so that the
// system calls them there, and turns every event into calls of three overridable operations; a
// derived class decides whether an event is swallowed.
//
// The hook procedures find their object through the process-wide registry of these threads
// (keyed by thread id): the thread adds itself at its start and removes itself at its end, so a
// procedure never reaches an object whose thread has ended. The thread wakes at least every
// 100 ms and installs a hook again that has seen nothing for 5000 ms, since the system drops a
// hook it finds too slow without telling its owner, and a hook installed again is called first.
//
// A derived class stops the thread in its own destructor: the thread calls its overrides.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/hooks.h"
#include "special/low_level_hook_thread.h"

class CHaldorHookThr : public CLowLevelHookThread {
public:
    // The modifier bits, in each of the generic, left and right bytes.
    static constexpr BYTE kShiftBit = HookModifierKeys::kShiftBit;
    static constexpr BYTE kCtrlBit = HookModifierKeys::kCtrlBit;
    static constexpr BYTE kAltBit = HookModifierKeys::kAltBit;
    // A hook silent for this long is installed again.
    static constexpr DWORD kReinstallAfterMs = LowLevelHook::kReinstallAfterMs;

    // Non-zero flags ask for the low-level keyboard and mouse hooks.
    CHaldorHookThr(INT keyboardEnabled, INT mouseEnabled);
    ~CHaldorHookThr() override;

    DWORD ThreadProc() override;

protected:
    // Each runs on the hook thread for one event; non-zero swallows it. `mouseWParam` and
    // `mouseLParam` are packed as a mouse message's (hook_input_packing.h).
    virtual BOOL OnMouse(UINT message, WPARAM mouseWParam, LPARAM mouseLParam,
                         const MSLLHOOKSTRUCT& event);
    // For key down and system key down, with the modifiers as they were before this key and the
    // text the key types (`textCount` units; negative for a dead key).
    virtual BOOL OnKey(UINT message, DWORD virtualKey, LPARAM keyLParam,
                       const KBDLLHOOKSTRUCT& event, BYTE modifiers, const WCHAR* text,
                       int textCount);
    // Told after the handlers: each mouse and key message, and WM_CHAR once per unit of the text
    // a key down types (lParam: the event record).
    virtual void OnNotify(UINT message, WPARAM wParam, LPARAM lParam);

private:
    LRESULT HandleKey(UINT message, const KBDLLHOOKSTRUCT& event);
    LRESULT HandleMouse(UINT message, const MSLLHOOKSTRUCT& event);

    static CHaldorHookThr* ObjectOfCurrentThread();
    static LRESULT KeyboardProc(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT MouseProc(int code, WPARAM wParam, LPARAM lParam);

    const INT m_keyboardEnabled;
    const INT m_mouseEnabled;
    // Used by the hook thread only.
    HookModifierKeys m_modifiers;
    LowLevelHook m_mouseHook{WH_MOUSE_LL, &MouseProc, m_mouseEnabled};
    LowLevelHook m_keyboardHook{WH_KEYBOARD_LL, &KeyboardProc, m_keyboardEnabled};
};
