#include "app/window_identity.h"

#include <string>

#include "app/process_queries.h"
#include "dialogs/window_process_helpers.h"
#include "platform/ui/foreign_windows.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

constexpr int kEnumClassBuffer = 32;
constexpr int kClassNameBuffer = 256;

// The window's class name read into a buffer of `size` characters; none when that fails.
bool ReadClassName(HWND window, int size, std::u16string& className) {
    className.assign(static_cast<std::size_t>(size), u'\0');
    const int length = GetClassNameW(window, className.data(), size);
    className.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return length > 0;
}

}  // namespace

HWND FindCoreWindow(HWND frame) {
    std::u16string className;
    for (HWND child = GetWindow(frame, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (ReadClassName(child, kClassNameBuffer, className) && className == kCoreWindowClass) {
            return child;
        }
    }
    return nullptr;
}

namespace {

bool IsFrameWindow(HWND window) {
    std::u16string className;
    return ReadClassName(window, kClassNameBuffer, className) && className == kAppFrameWindowClass;
}

bool IsCapturable(HWND window) {
    if (!IsTitledWindowOfAnotherProgram(window)) {
        return false;
    }
    std::u16string className;
    if (ReadClassName(window, kEnumClassBuffer, className)) {
        if (className == kCoreWindowClass) {
            return false;
        }
        // A frame whose application is suspended or closed has no core window and shows nothing.
        if (className == kAppFrameWindowClass && FindCoreWindow(window) == nullptr) {
            return false;
        }
    }
    return true;
}

}  // namespace

BOOL EnumCapturableWindowsProc(HWND window, LPARAM windows) {
    if (IsCapturable(window)) {
        reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    }
    return TRUE;
}

void GetWindowClassName(HWND window, CString& className) {
    className.Empty();
    std::u16string name;
    if (window != nullptr && ReadClassName(window, kClassNameBuffer, name)) {
        className = CString(name);
    }
}

void GetWindowAppUserModelId(HWND window, CString& id) {
    // The property store of a window is where the system keeps its application id; here the
    // window table keeps it for other programs' windows.
    std::u16string applicationId;
    if (haldor::ui::ApplicationIdOfWindow(window, &applicationId)) {
        id = CString(applicationId);
    }
}

void GetWindowAppIdentity(HWND window, CString& identity) {
    identity.Empty();
    if (window == nullptr) {
        return;
    }
    GetWindowAppUserModelId(window, identity);
    if (identity.IsEmpty()) {
        GetWindowProcessImageName(window, identity);
    }
}

void GetWindowProcessImageName(HWND window, CString& imageName) {
    HWND owner = window;
    if (IsFrameWindow(window)) {
        if (const HWND core = FindCoreWindow(window)) {
            owner = core;
        }
    }
    DWORD processId = 0;
    GetWindowThreadProcessId(owner, &processId);
    if (processId != 0) {
        GetProcessImagePath(processId, imageName);
    }
}

DWORD GetWindowProcessId(HWND window) {
    if (window == nullptr) {
        return 0;
    }
    HWND owner = window;
    if (IsFrameWindow(window)) {
        owner = FindCoreWindow(window);
        if (owner == nullptr) {
            return 0;
        }
    }
    DWORD processId = 0;
    GetWindowThreadProcessId(owner, &processId);
    return processId;
}

void GetWindowTextString(HWND window, CString& title) {
    title.Empty();
    const int length = window != nullptr ? GetWindowTextLengthW(window) : -1;
    if (length < 0) {
        return;
    }
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    title = CString(text);
}
