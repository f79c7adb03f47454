// What the dialog's game-control, in-game overlay, hook and raw-input members are made of. The
// game-control and overlay blocks each carry the lock that guards them; the "game:" properties
// read and write them, and make the overlay and cursor windows, none at construction.
#pragma once

#include <map>
#include <memory>

#include "app/raw_input_filter.h"
#include "engines/overlay/overlay_component.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/mfc/cwnd.h"
#include "platform/text/cstring.h"
#include "platform/ui/win_events.h"
#include "records/game_source_list.h"
#include "special/game_hook_message_thread.h"
#include "special/game_hook_thread.h"
#include "special/game_source_control_cb.h"

class CFakeCursor;
class CHaldorOverlayLayer;
class CHaldorTovrelPage;
class CHideCursor;
class COverlayDlg;

// How "game:connect" names the game: by its process (type 0), or by its window (type 1), which
// the overlay windows then follow.
struct GameConnection {
    static constexpr DWORD kByWindow = 1;

    DWORD type = 0;
    DWORD processId = 0;  // 0 unless the type is 0
    HWND window = nullptr;
};

// The game connected to and controlled from the program, and the cursor shown over it.
struct GameControlState {
    // The system arrow cursor.
    static constexpr DWORD kArrowCursorId = 0x7F00;

    // The cursor lock: the cursor values are shared with the cursor drawing.
    CCritSec lock;
    DWORD cursorId = kArrowCursorId;  // under the lock, as the two below
    DWORD cursorIsSystem = 1;         // 0: cursorId is a resource of cursorModule
    CString cursorModule;             // property "cursordll"
    // Written by "game:connect" and "game:control"; UI thread.
    GameConnection connection;
    HWND controlTarget = nullptr;  // the window controlled; none while not controlled
};

// The in-game overlay: the overlay objects of the page windows "overlay" and "overlaym" (each
// with its layers, special/haldor_overlay_layer.h), and the windows drawn over a controlled game:
// the fake cursor, the window that hides the real cursor and an overlay window for each of the
// two page windows. The windows are made by the first "game:connect" and kept; the pointers never
// change after that, so the window thread and the game-input thread use the windows without the
// lock. The lock guards the pointers, the two slots, every layer map and the overlay windows'
// components and flags; nothing is called on a component, a browser or a window under it.
struct OverlayWindows {
    static constexpr int kPageCount = 2;  // "overlay", then "overlaym"

    OverlayWindows();
    ~OverlayWindows();
    OverlayWindows(const OverlayWindows&) = delete;
    OverlayWindows& operator=(const OverlayWindows&) = delete;

    CCritSec lock;
    std::unique_ptr<CFakeCursor> fakeCursor;  // under the lock, as every field below
    std::unique_ptr<CHideCursor> hideCursor;
    std::unique_ptr<COverlayDlg> overlayWindows[kPageCount];
    ComPtr<CHaldorOverlayLayer> pages[kPageCount];
};

// The pages shown inside games, and what names and secures their pipes.
struct InGameOverlayPages {
    InGameOverlayPages();
    ~InGameOverlayPages();
    InGameOverlayPages(const InGameOverlayPages&) = delete;
    InGameOverlayPages& operator=(const InGameOverlayPages&) = delete;

    CCritSec lock;
    // By page name, one reference each; under the lock, but each goes after the lock is left.
    std::map<CString, ComPtr<CHaldorTovrelPage>> pages;
    CString applicationName{u"Haldor"};  // property "appname"; under the lock
    // Property "connsecurity": the security mode, ',' and the package SID of the companion overlay
    // application, so that the sandboxed overlay may open the pipes. The SID is this product's
    // own, fixed for good: overlays built against it must keep finding the pipes.
    CString pipeSecurity{
        u"3,S-1-15-2-2815478241-1734072419-3859302108-1042567531-2920438416-3364580219-"
        u"1803352867"};  // under the lock
};
