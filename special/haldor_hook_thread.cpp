#include "special/haldor_hook_thread.h"

#include "common/globals/global_objects.h"
#include "platform/base/hresult.h"
#include "platform/clock/clock.h"
#include "platform/kernel/threads.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/keyboard_layout.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "special/hook_input_packing.h"

namespace {

// What `virtualKey` types with the keyboard as it is, in the layout of the foreground window's
// thread: the number of units written, negative for a dead key, 0 when the keyboard cannot be
// read.
int TranslateKey(const KBDLLHOOKSTRUCT& event, WCHAR (&text)[kKeyTextUnits]) {
    BYTE keyboard[256]{};
    if (!GetKeyboardState(keyboard)) {
        return 0;
    }
    const HKL layout = GetKeyboardLayout(GetWindowThreadProcessId(GetForegroundWindow(), nullptr));
    return ToUnicodeEx(event.vkCode, TranslationScanValue(event), keyboard, text, kKeyTextUnits, 0,
                       layout);
}

}  // namespace

CHaldorHookThr::CHaldorHookThr(INT keyboardEnabled, INT mouseEnabled)
    : CLowLevelHookThread(0, 0), m_keyboardEnabled(keyboardEnabled), m_mouseEnabled(mouseEnabled) {}

CHaldorHookThr::~CHaldorHookThr() {
    Stop();
}

BOOL CHaldorHookThr::OnMouse(UINT, WPARAM, LPARAM, const MSLLHOOKSTRUCT&) {
    return 0;
}

BOOL CHaldorHookThr::OnKey(UINT, DWORD, LPARAM, const KBDLLHOOKSTRUCT&, BYTE, const WCHAR*, int) {
    return 0;
}

void CHaldorHookThr::OnNotify(UINT, WPARAM, LPARAM) {}

LRESULT CHaldorHookThr::HandleKey(UINT message, const KBDLLHOOKSTRUCT& event) {
    const LPARAM keyLParam = PackKeyLParam(event);
    BOOL swallow = 0;
    if (IsKeyDownMessage(message)) {
        WCHAR text[kKeyTextUnits]{};
        const int count = TranslateKey(event, text);
        swallow = OnKey(message, event.vkCode, keyLParam, event, m_modifiers.Held(), text, count);
        m_modifiers.Update(event.vkCode, true);
        OnNotify(message, event.vkCode, keyLParam);
        for (int unit = 0; unit < count; ++unit) {
            OnNotify(WM_CHAR, text[unit], reinterpret_cast<LPARAM>(&event));
        }
    } else if (IsKeyUpMessage(message)) {
        m_modifiers.Update(event.vkCode, false);
        OnNotify(message, event.vkCode, keyLParam);
    }
    m_keyboardHook.NoteEvent();
    return swallow;
}

LRESULT CHaldorHookThr::HandleMouse(UINT message, const MSLLHOOKSTRUCT& event) {
    const WPARAM mouseWParam = PackMouseWParam(event);
    const LPARAM mouseLParam = PackScreenPoint(event.pt);
    const BOOL swallow = OnMouse(message, mouseWParam, mouseLParam, event);
    OnNotify(message, mouseWParam, mouseLParam);
    m_mouseHook.NoteEvent();
    return swallow;
}

CHaldorHookThr* CHaldorHookThr::ObjectOfCurrentThread() {
    GlobalObjects& globals = Globals();
    CAutoLock lock(&globals.htmlHookThreadsLock);
    const auto found = globals.htmlHookThreads.find(GetCurrentThreadId());
    return found != globals.htmlHookThreads.end() ? found->second : nullptr;
}

LRESULT CHaldorHookThr::KeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
    CHaldorHookThr* self = code == HC_ACTION && lParam != 0 ? ObjectOfCurrentThread() : nullptr;
    if (self != nullptr &&
        self->HandleKey(static_cast<UINT>(wParam),
                        *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam)) != 0) {
        return 1;
    }
    return CallNextHookEx(self != nullptr ? self->m_keyboardHook.Handle() : nullptr, code, wParam,
                          lParam);
}

LRESULT CHaldorHookThr::MouseProc(int code, WPARAM wParam, LPARAM lParam) {
    CHaldorHookThr* self = code == HC_ACTION && lParam != 0 ? ObjectOfCurrentThread() : nullptr;
    if (self != nullptr &&
        self->HandleMouse(static_cast<UINT>(wParam),
                          *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam)) != 0) {
        return 1;
    }
    return CallNextHookEx(self != nullptr ? self->m_mouseHook.Handle() : nullptr, code, wParam,
                          lParam);
}

DWORD CHaldorHookThr::ThreadProc() {
    const DWORD threadId = GetCurrentThreadId();
    GlobalObjects& globals = Globals();
    {
        CAutoLock lock(&globals.htmlHookThreadsLock);
        globals.htmlHookThreads[threadId] = this;
    }
    // A key held when the thread last ended may have gone up unseen.
    m_modifiers.Clear();
    m_mouseHook.Install();
    m_keyboardHook.Install();
    SignalReady();

    RunMessageLoop([this] {
        const DWORD now = GetTickCount();
        m_mouseHook.ReinstallIfSilent(now);
        m_keyboardHook.ReinstallIfSilent(now);
    });

    m_mouseHook.Remove();
    m_keyboardHook.Remove();
    {
        CAutoLock lock(&globals.htmlHookThreadsLock);
        globals.htmlHookThreads.erase(threadId);
    }
    return 0;
}
