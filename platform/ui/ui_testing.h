// Test hooks of the window facility: pumping the calling thread's queue, and injecting input
// as a user would.
//
// Each injected event first updates the input state (keyboard_input.h), then passes the
// low-level hooks (which may swallow it), then goes to a window's queue: key events to the
// focus window (the active window when nothing has the focus), pointer events to the capture
// window or else the window under the cursor.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

namespace haldor::ui::testing {

// Retrieves and dispatches (after TranslateMessage) every message the calling thread's queue
// yields now, timers that are due included, and answers how many there were. A WM_QUIT is
// left in the queue and ends the pump. Stops after `limit` messages, so a window that keeps
// re-posting cannot hang a test.
std::size_t PumpUntilIdle(std::size_t limit = 100000);

// Under the manual clock: advances by `milliseconds` and pumps until idle.
std::size_t AdvanceAndPump(ULONGLONG milliseconds);

enum class PointerAction {
    kMove,
    kLeftDown,
    kLeftUp,
    kRightDown,
    kRightUp,
    kMiddleDown,
    kMiddleUp
};

// What became of an injected event.
enum class Delivery {
    kQueued,     // a window's queue has it
    kSwallowed,  // a low-level hook answered non-zero
    kNoTarget,   // no window was there to take it
};

// A key going down or up.
Delivery InjectKey(BYTE virtualKey, bool down);
// The cursor moving to `screen` and, for the button actions, a button changing there.
Delivery InjectPointer(PointerAction action, POINT screen);
// A wheel turn of `delta` (WHEEL_DELTA per notch) at the cursor, to the focus window.
Delivery InjectWheel(int delta);
// A typed character, as WM_CHAR to the focus window, for text that has no key of its own.
Delivery InjectCharacter(WCHAR character);

// Message boxes (message_box.h): answers are used in the order scripted; with none left a box
// takes its default button.
struct ShownMessageBox {
    HWND owner;
    std::u16string text;
    std::u16string caption;
    UINT type;
};
void ScriptMessageBoxAnswer(int answer);
// The boxes shown since the last call; also drops answers not used.
std::vector<ShownMessageBox> TakeShownMessageBoxes();

// A WinEvent about a window of another program (process `processId`, thread `threadId`), as
// the system would raise it; `hwnd` is whatever handle that program's window has.
void RaiseForeignWinEvent(DWORD event, HWND hwnd, DWORD processId, DWORD threadId);

// The command TrackPopupMenu answers next (0: the menu is dismissed); used in order.
void ScriptMenuChoice(UINT id);

// The simulated monitors; an empty list restores the default single 1920 × 1080 monitor at
// 96 DPI. Monitor handles are positions in this list.
struct SimulatedMonitor {
    RECT rect;
    RECT work;
    std::u16string name;
    UINT dpi;
    bool primary;
};
void SetMonitors(std::vector<SimulatedMonitor> monitors);

// Back to no keys down, no focus, capture or active window, and the cursor at (0, 0).
void ResetInputState();

}  // namespace haldor::ui::testing
