// Test hooks of the window facility: pumping the calling thread's queue, and injecting input
// as a user would.
//
// Each injected event first updates the input state (keyboard_input.h), then passes the
// low-level hooks (which may swallow it), then goes to a window's queue: key events to the
// focus window (the active window when nothing has the focus), pointer events to the capture
// window or else the window under the cursor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/ui/file_dialogs.h"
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

// File and folder dialogs (file_dialogs.h): answers are used in the order scripted; with none
// left a dialog is cancelled.
struct FileDialogAnswer {
    bool confirmed = false;
    std::vector<std::u16string> paths;
};
// `whileShown` runs while the dialog is up, on the thread that shows it, before it answers:
// what the user or other threads do meanwhile.
void ScriptFileDialogAnswer(FileDialogAnswer answer, std::function<void()> whileShown = nullptr);
// The dialogs shown since the last call; also drops answers not used.
std::vector<FileDialogRequest> TakeShownFileDialogs();

// What DragDetect answers next (used in order; FALSE when none is left: the button was let go
// without a drag).
void ScriptDragDetect(bool dragged);
// Caption drags started since the last call: the windows whose default procedure got
// WM_NCLBUTTONDOWN with HTCAPTION, and the screen point it carried.
struct CaptionDrag {
    HWND hwnd;
    POINT point;
};
std::vector<CaptionDrag> TakeCaptionDrags();

// A log-off: WM_QUERYENDSESSION and then WM_ENDSESSION (lParam ENDSESSION_LOGOFF) to every
// top-level window of this process; answers whether all of them agreed.
bool InjectLogOff();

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

// The picture monitor `index` (a position in the SetMonitors list) shows behind the windows
// (desktop_picture.h): BGRA pixels in top-down rows of the monitor's size. False for no such
// monitor or another size. An empty list brings back the plain desktop.
bool SetDesktopPicture(std::size_t index, std::vector<uint32_t> pixels);

// A window's surface (window_surface.h): its size, BGRA pixels in top-down rows, and how many
// presents it has had. False for a handle that names no window.
struct WindowSurfaceSnapshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint64_t presents = 0;
};
bool ReadWindowSurface(HWND, WindowSurfaceSnapshot& out);

// Gives the window a non-client frame of the thickness `frame` names at each side, as the system
// would draw around a window of its styles; the client area moves in by it (WM_SIZE and WM_MOVE
// report the new client area). False for a handle that names no window.
bool SetNonClientFrame(HWND, const RECT& frame);
// How often the system's own frame painting (the default WM_NCPAINT and WM_NCACTIVATE) ran for
// the window; -1 for a handle that names no window.
int CountSystemFramePaints(HWND);

// Windows of other programs, as test data in the window table: enumeration, FindWindowExW,
// WindowFromPoint, the queries and the foreground see them like our own. Messages to them are
// accepted and go nowhere (no procedure of ours runs), so calls that change them change only
// this data.
struct ForeignWindow {
    std::u16string className;
    std::u16string title;
    DWORD processId = 0;  // another program's: neither 0 nor this process's id
    DWORD threadId = 0;
    RECT rect{};  // screen coordinates; the parent's client coordinates for a child
    bool visible = true;
    bool iconic = false;
    bool cloaked = false;
    BYTE layeredAlpha = 255;  // below 255 the window is layered with this alpha
    std::u16string applicationId;
    HWND parent = nullptr;  // another foreign window, which this one is a child of
    // A store app's top-level window, which EnumWindows leaves out (as the platform does since
    // version 8, listing desktop programs' windows only); FindWindowExW still finds it.
    bool immersive = false;
};
// Null for a process id that is 0 or ours, or a parent that is not a foreign window.
HWND CreateForeignWindow(const ForeignWindow& window);
// Replaces the data of a foreign window (its parent excepted); false for any other handle.
bool SetForeignWindow(HWND hwnd, const ForeignWindow& window);
// Takes a foreign window and its children out of the table; false for any other handle.
bool DestroyForeignWindow(HWND hwnd);

// Closes the clipboard (clipboard.h) whoever has it open, frees its data and forgets its owner.
// Registered format names stay, as they do for the session.
void ResetClipboard();

// Back to no keys down, no focus, capture or active window, and the cursor at (0, 0).
void ResetInputState();

}  // namespace haldor::ui::testing
