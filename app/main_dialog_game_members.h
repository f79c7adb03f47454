// What the dialog's game-control, in-game overlay, hook and raw-input members are made of. The
// game-control and overlay blocks each carry the lock that guards them; the "game:" properties
// read and write them, and the overlay windows and pages are made by the overlay's pages and
// connections, none at construction.
#pragma once

#include <map>
#include <memory>

#include "app/raw_input_filter.h"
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

// The game being controlled from the program and the cursor shown over it.
struct GameControlState {
    // The system arrow cursor.
    static constexpr DWORD kArrowCursorId = 0x7F00;

    CCritSec lock;
    DWORD cursorId = kArrowCursorId;  // under the lock, as every field below
    DWORD cursorIsSystem = 1;         // 0: cursorId is a resource of cursorModule
    CString cursorModule;             // property "cursordll"
    DWORD mode = 0;
    DWORD processId = 0;
    HWND window = nullptr;
    DWORD value = 0;
};

// The windows drawn over a controlled game: the control window, the fake cursor and the two
// overlay windows ("overlay", "overlaym") with the page object each was connected to. The dialog
// owns the windows and one reference to each page object.
struct OverlayWindows {
    CCritSec lock;
    std::unique_ptr<CWnd> controlWindow;  // under the lock, as every field below
    std::unique_ptr<CWnd> cursorWindow;
    std::unique_ptr<CWnd> overlayWindows[2];
    ComPtr<IUnknown> overlayPages[2];
};

// The pages shown inside games, and what names and secures their pipes.
struct InGameOverlayPages {
    CCritSec lock;
    std::map<CString, ComPtr<IUnknown>> pages;  // by page name, one reference each; under the lock
    CString applicationName{u"Haldor"};         // property "appname"; under the lock
    // Property "connsecurity": the security mode, ',' and the package SID of the companion overlay
    // application, so that the sandboxed overlay may open the pipes. The SID is this product's
    // own, fixed for good: overlays built against it must keep finding the pipes.
    CString pipeSecurity{
        u"3,S-1-15-2-2815478241-1734072419-3859302108-1042567531-2920438416-3364580219-"
        u"1803352867"};  // under the lock
};
