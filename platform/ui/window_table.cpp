#include "platform/ui/window_table.h"

#include <algorithm>

#include "platform/base/hresult.h"
#include "platform/text/wide_chars.h"
#include "platform/ui/dialog_manager.h"
#include "platform/ui/window_functions.h"

namespace haldor::ui {
namespace {

// Handles start above the small numbers other code might mistake for ids, and step by 2 so a
// handle never looks like an odd flag value.
constexpr ULONG_PTR kFirstWindowHandle = 0x10010;
constexpr ATOM kFirstClassAtom = 0xC000;

struct WindowTable {
    std::mutex mutex;
    std::unordered_map<ULONG_PTR, std::shared_ptr<Window>> windows;
    std::vector<HWND> topLevel;
    ULONG_PTR nextHandle = kFirstWindowHandle;
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM nextAtom = kFirstClassAtom;
};

std::shared_ptr<WindowClass> MakeDialogClass() {
    auto dialog = std::make_shared<WindowClass>();
    dialog->name = u"#32770";
    dialog->atom = WC_DIALOG_ATOM;
    dialog->info.cbSize = sizeof(WNDCLASSEXW);
    dialog->info.style = CS_DBLCLKS | CS_GLOBALCLASS;
    dialog->info.lpfnWndProc = DefDlgProcW;
    dialog->info.cbWndExtra = DLGWINDOWEXTRA;
    return dialog;
}

WindowTable& GetTable() {
    static WindowTable* table = [] {
        auto* created = new WindowTable;  // never destroyed: windows may be used during exit
        created->classes.push_back(MakeDialogClass());
        return created;
    }();
    return *table;
}

ULONG_PTR WindowKey(HWND hwnd) {
    return reinterpret_cast<ULONG_PTR>(hwnd);
}

}  // namespace

std::unique_lock<std::mutex> LockWindows() {
    return std::unique_lock(GetTable().mutex);
}

Window* FindWindowLocked(HWND hwnd) {
    auto& windows = GetTable().windows;
    auto found = windows.find(WindowKey(hwnd));
    return found == windows.end() ? nullptr : found->second.get();
}

Window* FindWindowOrFailLocked(HWND hwnd) {
    Window* window = FindWindowLocked(hwnd);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return window;
}

std::shared_ptr<Window> FindWindowShared(HWND hwnd) {
    auto lock = LockWindows();
    auto& windows = GetTable().windows;
    auto found = windows.find(WindowKey(hwnd));
    return found == windows.end() ? nullptr : found->second;
}

HWND AddWindowLocked(std::shared_ptr<Window> window) {
    WindowTable& table = GetTable();
    HWND hwnd = reinterpret_cast<HWND>(table.nextHandle);
    table.nextHandle += 2;
    window->handle = hwnd;
    if (Window* parent = FindWindowLocked(window->parent); parent && (window->style & WS_CHILD)) {
        parent->children.push_back(hwnd);
    } else {
        table.topLevel.insert(table.topLevel.begin(), hwnd);
    }
    table.windows.emplace(WindowKey(hwnd), std::move(window));
    return hwnd;
}

void RemoveWindowLocked(HWND hwnd) {
    WindowTable& table = GetTable();
    auto found = table.windows.find(WindowKey(hwnd));
    if (found == table.windows.end()) {
        return;
    }
    auto erase = [hwnd](std::vector<HWND>& list) {
        list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
    };
    if (Window* parent = FindWindowLocked(found->second->parent);
        parent && (found->second->style & WS_CHILD)) {
        erase(parent->children);
    } else {
        erase(table.topLevel);
    }
    found->second->windowClass->liveWindows--;
    table.windows.erase(found);
}

namespace {

// The screen position of the window's top-left corner: a child's rectangle is in its parent's
// client coordinates.
POINT WindowOriginLocked(const Window& window) {
    POINT origin{window.rect.left, window.rect.top};
    const Window* parent = (window.style & WS_CHILD) ? FindWindowLocked(window.parent) : nullptr;
    if (parent) {
        const POINT parentClient = ScreenOriginLocked(*parent);
        origin.x += parentClient.x;
        origin.y += parentClient.y;
    }
    return origin;
}

}  // namespace

POINT ScreenOriginLocked(const Window& window) {
    POINT origin = WindowOriginLocked(window);
    origin.x += window.frame.left;
    origin.y += window.frame.top;
    return origin;
}

RECT ScreenRectLocked(const Window& window) {
    POINT origin = WindowOriginLocked(window);
    return RECT{origin.x, origin.y, origin.x + window.rect.right - window.rect.left,
                origin.y + window.rect.bottom - window.rect.top};
}

RECT ClientRectLocked(const Window& window) {
    const LONG width =
        window.rect.right - window.rect.left - window.frame.left - window.frame.right;
    const LONG height =
        window.rect.bottom - window.rect.top - window.frame.top - window.frame.bottom;
    return RECT{0, 0, std::max<LONG>(width, 0), std::max<LONG>(height, 0)};
}

std::vector<HWND>& TopLevelWindowsLocked() {
    return GetTable().topLevel;
}

std::vector<HWND>* SiblingsLocked(const Window& window) {
    if (window.style & WS_CHILD) {
        Window* parent = FindWindowLocked(window.parent);
        return parent ? &parent->children : nullptr;
    }
    return &TopLevelWindowsLocked();
}

std::shared_ptr<WindowClass> FindClassLocked(LPCWSTR nameOrAtom) {
    if (nameOrAtom == nullptr) {
        return nullptr;
    }
    for (const auto& windowClass : GetTable().classes) {
        bool matches = IS_INTRESOURCE(nameOrAtom)
                           ? windowClass->atom == reinterpret_cast<ULONG_PTR>(nameOrAtom)
                           : _wcsicmp(windowClass->name.c_str(), nameOrAtom) == 0;
        if (matches) {
            return windowClass;
        }
    }
    return nullptr;
}

bool AddClassLocked(std::shared_ptr<WindowClass> windowClass) {
    WindowTable& table = GetTable();
    if (FindClassLocked(windowClass->name.c_str()) || table.nextAtom == 0) {
        return false;
    }
    windowClass->atom = table.nextAtom++;
    table.classes.push_back(std::move(windowClass));
    return true;
}

bool RemoveClassLocked(const std::shared_ptr<WindowClass>& windowClass) {
    auto& classes = GetTable().classes;
    auto found = std::find(classes.begin(), classes.end(), windowClass);
    if (found == classes.end()) {
        return false;
    }
    classes.erase(found);
    return true;
}

}  // namespace haldor::ui
