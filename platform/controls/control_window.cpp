// Messages a control sends its parent, and the journal of owner-draw calls and colour requests.
#include "platform/controls/control_window.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/controls/controls_testing.h"
#include "platform/text/wide_chars.h"

namespace haldor::controls {
namespace {

// What tests read of the controls' painting. It keeps calls only once a test has taken them:
// nothing reads it in the program, which paints for as long as it runs.
struct Journal {
    std::mutex mutex;
    std::atomic<bool> kept{false};
    std::vector<testing::OwnerDrawCall> ownerDrawCalls;
    std::vector<testing::ColourRequest> colourRequests;
};

Journal& TheJournal() {
    static Journal journal;
    return journal;
}

}  // namespace

bool IsOfClass(HWND hwnd, LPCWSTR className) {
    WCHAR name[64];
    return hwnd && GetClassNameW(hwnd, name, 64) > 0 && _wcsicmp(name, className) == 0;
}

UINT ControlId(HWND control) {
    return static_cast<UINT>(GetWindowLongPtrW(control, GWLP_ID));
}

DWORD StyleOf(HWND control) {
    return static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
}

HWND NotifyTarget(HWND control) {
    return GetParent(control);
}

void NotifyCommand(HWND control, WORD code) {
    if (HWND parent = NotifyTarget(control)) {
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ControlId(control)), code),
                     reinterpret_cast<LPARAM>(control));
    }
}

LRESULT NotifyParent(HWND control, NMHDR& header, UINT code) {
    header.hwndFrom = control;
    header.idFrom = ControlId(control);
    header.code = code;
    HWND parent = NotifyTarget(control);
    if (!parent) {
        return 0;
    }
    return SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void NotifyScroll(HWND control, bool vertical, WORD code, int position) {
    if (HWND parent = NotifyTarget(control)) {
        SendMessageW(parent, vertical ? WM_VSCROLL : WM_HSCROLL,
                     MAKEWPARAM(code, static_cast<WORD>(position)),
                     reinterpret_cast<LPARAM>(control));
    }
}

void SendDrawItem(HWND control, UINT type, UINT action, UINT state, HDC hdc, const RECT& rect) {
    DRAWITEMSTRUCT item{};
    item.CtlType = type;
    item.CtlID = ControlId(control);
    item.itemAction = action;
    item.itemState = state;
    item.hwndItem = control;
    item.hDC = hdc;
    item.rcItem = rect;
    if (Journal& journal = TheJournal(); journal.kept.load(std::memory_order_relaxed)) {
        std::lock_guard lock(journal.mutex);
        journal.ownerDrawCalls.push_back({control, type, item.CtlID, action, state, rect});
    }
    if (HWND parent = NotifyTarget(control)) {
        SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    }
}

HBRUSH AskParentForColours(HWND control, UINT message, HDC hdc) {
    HWND parent = NotifyTarget(control);
    if (!parent) {
        return nullptr;
    }
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
        parent, message, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(control)));
    if (Journal& journal = TheJournal(); journal.kept.load(std::memory_order_relaxed)) {
        std::lock_guard lock(journal.mutex);
        journal.colourRequests.push_back({control, message, brush});
    }
    return brush;
}

namespace testing {

std::vector<OwnerDrawCall> TakeOwnerDrawCalls() {
    Journal& journal = TheJournal();
    journal.kept.store(true, std::memory_order_relaxed);
    std::lock_guard lock(journal.mutex);
    return std::exchange(journal.ownerDrawCalls, {});
}

std::vector<ColourRequest> TakeColourRequests() {
    Journal& journal = TheJournal();
    journal.kept.store(true, std::memory_order_relaxed);
    std::lock_guard lock(journal.mutex);
    return std::exchange(journal.colourRequests, {});
}

}  // namespace testing
}  // namespace haldor::controls
