// Family, text, stored values, properties and rectangles of a window.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/hresult.h"
#include "platform/kernel/threads.h"
#include "platform/text/wide_chars.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_table.h"

using haldor::ui::FindWindowLocked;
using haldor::ui::FindWindowOrFailLocked;
using haldor::ui::LockWindows;
using haldor::ui::Window;

namespace {

// Atom names are kept as "#<atom>" so that both forms share one list.
std::u16string PropertyName(LPCWSTR name) {
    if (!IS_INTRESOURCE(name)) {
        return name;
    }
    std::string digits = "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return std::u16string(digits.begin(), digits.end());
}

auto FindProperty(Window& window, const std::u16string& name) {
    return std::find_if(window.properties.begin(), window.properties.end(), [&](const auto& entry) {
        return _wcsicmp(entry.first.c_str(), name.c_str()) == 0;
    });
}

template <class Value>
bool ExtraBytesFit(const Window& window, int index) {
    return index >= 0 &&
           static_cast<std::size_t>(index) + sizeof(Value) <= window.extraBytes.size();
}

}  // namespace

HWND GetParent(HWND hwnd) {
    auto lock = LockWindows();
    Window* window = FindWindowOrFailLocked(hwnd);
    if (!window) {
        return nullptr;
    }
    return (window->style & WS_CHILD) ? window->parent : window->owner;
}

namespace {

// The list the window is kept in: its parent's children while it is a child with a parent, the
// top-level windows otherwise; as the window table adds and removes windows.
std::vector<HWND>& WindowListLocked(const Window& window) {
    if (Window* parent = FindWindowLocked(window.parent); parent && (window.style & WS_CHILD)) {
        return parent->children;
    }
    return haldor::ui::TopLevelWindowsLocked();
}

// A window that becomes a child or stops being one moves to its new list, so that its removal
// finds it there and no list keeps the handle of a window that is gone.
void SetStyleLocked(Window& window, DWORD style) {
    std::vector<HWND>& before = WindowListLocked(window);
    window.style = style;
    std::vector<HWND>& after = WindowListLocked(window);
    if (&before != &after) {
        before.erase(std::remove(before.begin(), before.end(), window.handle), before.end());
        after.insert(after.begin(), window.handle);
    }
}

}  // namespace

HWND SetParent(HWND hwnd, HWND newParent) {
    auto lock = LockWindows();
    Window* window = FindWindowOrFailLocked(hwnd);
    Window* parent = newParent != nullptr ? FindWindowOrFailLocked(newParent) : nullptr;
    if (!window || !parent) {
        return nullptr;
    }
    bool insideItself = false;
    for (Window* above = parent; above != nullptr && !insideItself;
         above = (above->style & WS_CHILD) ? FindWindowLocked(above->parent) : nullptr) {
        insideItself = above == window;
    }
    if (!(window->style & WS_CHILD) || insideItself) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const HWND previous = window->parent;
    std::vector<HWND>& siblings = WindowListLocked(*window);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    window->parent = newParent;
    parent->children.insert(parent->children.begin(), hwnd);
    return previous;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    auto lock = LockWindows();
    Window* window = FindWindowOrFailLocked(hwnd);
    if (!window) {
        return nullptr;
    }
    if (relation == GW_OWNER) {
        return window->owner;
    }
    if (relation == GW_CHILD) {
        return window->children.empty() ? nullptr : window->children.front();
    }
    std::vector<HWND>* siblings = haldor::ui::SiblingsLocked(*window);
    if (!siblings || siblings->empty()) {
        return nullptr;
    }
    auto self = std::find(siblings->begin(), siblings->end(), hwnd);
    switch (relation) {
        case GW_HWNDFIRST:
            return siblings->front();
        case GW_HWNDLAST:
            return siblings->back();
        case GW_HWNDNEXT:
            return (self == siblings->end() || self + 1 == siblings->end()) ? nullptr : *(self + 1);
        case GW_HWNDPREV:
            return (self == siblings->begin() || self == siblings->end()) ? nullptr : *(self - 1);
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND hwnd) {
    auto lock = LockWindows();
    Window* window = FindWindowLocked(hwnd);
    while (window && (window->style & WS_CHILD)) {
        if (window->parent == parent) {
            return TRUE;
        }
        window = FindWindowLocked(window->parent);
    }
    return FALSE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    auto lock = LockWindows();
    Window* window = FindWindowOrFailLocked(hwnd);
    if (!window) {
        return 0;
    }
    if (processId) {
        *processId = window->processId != 0 ? window->processId : GetCurrentProcessId();
    }
    return window->threadId;
}

int GetWindowTextW(HWND hwnd, LPWSTR text, int maxCount) {
    if (!text || maxCount <= 0) {
        return 0;
    }
    text[0] = 0;
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) {
        return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                             reinterpret_cast<LPARAM>(text)));
    }
    // Another thread's window answers from its stored text, so a busy thread cannot block us.
    auto lock = LockWindows();
    Window* window = FindWindowOrFailLocked(hwnd);
    if (!window) {
        return 0;
    }
    std::size_t count = std::min<std::size_t>(window->text.size(), maxCount - 1);
    std::copy_n(window->text.data(), count, text);
    text[count] = 0;
    return static_cast<int>(count);
}

int GetWindowTextLengthW(HWND hwnd) {
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) {
        return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
    }
    auto lock = LockWindows();
    Window* window = FindWindowOrFailLocked(hwnd);
    return window ? static_cast<int>(window->text.size()) : 0;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetClassNameW(HWND hwnd, LPWSTR className, int maxCount) {
    auto lock = LockWindows();
    Window* window = FindWindowOrFailLocked(hwnd);
    if (!window || !className || maxCount <= 0) {
        return 0;
    }
    const std::u16string& name = window->windowClass->name;
    std::size_t count = std::min<std::size_t>(name.size(), maxCount - 1);
    std::copy_n(name.data(), count, className);
    className[count] = 0;
    return static_cast<int>(count);
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    auto lock = LockWindows();
    Window* window = FindWindowOrFailLocked(hwnd);
    if (!window) {
        return 0;
    }
    switch (index) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(window->procedure);
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(window->instance);
        case GWLP_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>((window->style & WS_CHILD) ? window->parent
                                                                         : window->owner);
        case GWLP_ID:
            return window->id;
        case GWL_STYLE:
            return static_cast<LONG>(window->style);
        case GWL_EXSTYLE:
            return static_cast<LONG>(window->exStyle);
        case GWLP_USERDATA:
            return window->userData;
        default:
            break;
    }
    if (!ExtraBytesFit<LONG_PTR>(*window, index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    LONG_PTR value = 0;
    std::memcpy(&value, window->extraBytes.data() + index, sizeof value);
    return value;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    auto lock = LockWindows();
    Window* window = FindWindowOrFailLocked(hwnd);
    if (!window) {
        return 0;
    }
    LONG_PTR previous = 0;
    switch (index) {
        case GWLP_WNDPROC:
            if (value == 0) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            previous = reinterpret_cast<LONG_PTR>(window->procedure);
            window->procedure = reinterpret_cast<WNDPROC>(value);
            return previous;
        case GWLP_HINSTANCE:
            previous = reinterpret_cast<LONG_PTR>(window->instance);
            window->instance = reinterpret_cast<HINSTANCE>(value);
            return previous;
        case GWLP_HWNDPARENT:
            // Changes the owner of a top-level window; a child keeps its parent.
            previous = reinterpret_cast<LONG_PTR>(window->owner);
            if (!(window->style & WS_CHILD)) {
                window->owner = reinterpret_cast<HWND>(value);
            }
            return previous;
        case GWLP_ID:
            previous = window->id;
            window->id = value;
            return previous;
        case GWL_STYLE:
            previous = static_cast<LONG>(window->style);
            SetStyleLocked(*window, static_cast<DWORD>(value));
            return previous;
        case GWL_EXSTYLE:
            previous = static_cast<LONG>(window->exStyle);
            window->exStyle = static_cast<DWORD>(value);
            return previous;
        case GWLP_USERDATA:
            previous = window->userData;
            window->userData = value;
            return previous;
        default:
            break;
    }
    if (!ExtraBytesFit<LONG_PTR>(*window, index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    std::memcpy(&previous, window->extraBytes.data() + index, sizeof previous);
    std::memcpy(window->extraBytes.data() + index, &value, sizeof value);
    return previous;
}

LONG GetWindowLongW(HWND hwnd, int index) {
    if (index < 0) {
        return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
    }
    auto lock = LockWindows();
    Window* window = FindWindowOrFailLocked(hwnd);
    if (!window) {
        return 0;
    }
    if (!ExtraBytesFit<LONG>(*window, index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    LONG value = 0;
    std::memcpy(&value, window->extraBytes.data() + index, sizeof value);
    return value;
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
    if (index < 0) {
        return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
    }
    auto lock = LockWindows();
    Window* window = FindWindowOrFailLocked(hwnd);
    if (!window) {
        return 0;
    }
    if (!ExtraBytesFit<LONG>(*window, index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    LONG previous = 0;
    std::memcpy(&previous, window->extraBytes.data() + index, sizeof previous);
    std::memcpy(window->extraBytes.data() + index, &value, sizeof value);
    return previous;
}

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string key = PropertyName(name);
    auto lock = LockWindows();
    Window* window = FindWindowOrFailLocked(hwnd);
    if (!window) {
        return FALSE;
    }
    if (auto found = FindProperty(*window, key); found != window->properties.end()) {
        found->second = data;
    } else {
        window->properties.emplace_back(std::move(key), data);
    }
    return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
    if (!name) {
        return nullptr;
    }
    std::u16string key = PropertyName(name);
    auto lock = LockWindows();
    Window* window = FindWindowOrFailLocked(hwnd);
    if (!window) {
        return nullptr;
    }
    auto found = FindProperty(*window, key);
    return found == window->properties.end() ? nullptr : found->second;
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
    if (!name) {
        return nullptr;
    }
    std::u16string key = PropertyName(name);
    auto lock = LockWindows();
    Window* window = FindWindowOrFailLocked(hwnd);
    if (!window) {
        return nullptr;
    }
    auto found = FindProperty(*window, key);
    if (found == window->properties.end()) {
        return nullptr;
    }
    HANDLE data = found->second;
    window->properties.erase(found);
    return data;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    auto lock = LockWindows();
    Window* window = FindWindowOrFailLocked(hwnd);
    if (!window || !rect) {
        return FALSE;
    }
    *rect = haldor::ui::ScreenRectLocked(*window);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    auto lock = LockWindows();
    Window* window = FindWindowOrFailLocked(hwnd);
    if (!window || !rect) {
        return FALSE;
    }
    *rect = haldor::ui::ClientRectLocked(*window);
    return TRUE;
}

BOOL IsWindowVisible(HWND hwnd) {
    auto lock = LockWindows();
    Window* window = FindWindowLocked(hwnd);
    // Visible only when every ancestor is visible too.
    while (window) {
        if (!(window->style & WS_VISIBLE)) {
            return FALSE;
        }
        if (!(window->style & WS_CHILD)) {
            return TRUE;
        }
        window = FindWindowLocked(window->parent);
    }
    return FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    auto lock = LockWindows();
    Window* window = FindWindowLocked(hwnd);
    return window && !(window->style & WS_DISABLED);
}

BOOL IsWindowUnicode(HWND hwnd) {
    return IsWindow(hwnd);
}
