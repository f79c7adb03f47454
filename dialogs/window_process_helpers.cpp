#include "dialogs/window_process_helpers.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/process_queries.h"
#include "app/window_identity.h"
#include "platform/base/hresult.h"
#include "platform/kernel/threads.h"
#include "platform/text/wide_chars.h"
#include "platform/ui/foreign_windows.h"
#include "platform/ui/rect_math.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_surface.h"

namespace {

// Titles of windows never offered: the program's own capture frame and the desktop shell.
constexpr std::u16string_view kOwnCaptureFrameTitle = u"JXScrCapFrameBox";
constexpr std::u16string_view kDesktopShellTitle = u"Program Manager";
// The taskbars, whose pictures are of no use as a source.
constexpr std::u16string_view kTaskbarClass = u"Shell_TrayWnd";
constexpr std::u16string_view kSecondaryTaskbarClass = u"Shell_SecondaryTrayWnd";
// The image a store app's frame must belong to.
constexpr const WCHAR* kFrameHostImage = u"\\ApplicationFrameHost.exe";

// What is read of titles: enough to tell the titles above.
constexpr int kTitleBuffer = 300;

bool IsCloaked(HWND window) {
    DWORD cloaked = 0;
    if (FAILED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof(cloaked)))) {
        cloaked = 0;
    }
    return cloaked != 0;
}

BOOL CountChild(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

BOOL AppendWindow(HWND window, LPARAM windows) {
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

// A store app's frame is offered when the frame host owns it and it shows something.
bool IsCapturableFrame(HWND frame, bool includeMinimised, bool cloaked) {
    if (!includeMinimised && FindCoreWindow(frame) == nullptr) {
        return false;
    }
    DWORD processId = 0;
    GetWindowThreadProcessId(frame, &processId);
    CString image;
    if (!GetProcessImagePath(processId, image) ||
        !StringEndsWithNoCase(image.GetString(), kFrameHostImage)) {
        return false;
    }
    int children = 0;
    EnumChildWindows(frame, CountChild, reinterpret_cast<LPARAM>(&children));
    return children > 0 ? !cloaked : includeMinimised || !cloaked;
}

}  // namespace

bool EnumTopLevelWindows(WNDENUMPROC callback, LPARAM context) {
    if (callback == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::vector<HWND> windows;
    if (!EnumWindows(AppendWindow, reinterpret_cast<LPARAM>(&windows))) {
        return false;
    }
    // Frames of store apps that the enumeration leaves out are found by their class; the search
    // ends where it comes round to a frame it found before.
    std::vector<HWND> frames;
    std::unordered_set<HWND> framesFound;
    for (HWND frame = FindWindowExW(nullptr, nullptr, kAppFrameWindowClass, nullptr);
         frame != nullptr && framesFound.insert(frame).second;
         frame = FindWindowExW(nullptr, frame, kAppFrameWindowClass, nullptr)) {
        frames.push_back(frame);
    }
    const std::unordered_set<HWND> listed(windows.begin(), windows.end());
    for (HWND frame : frames) {
        if (listed.count(frame) == 0 && !callback(frame, context)) {
            return false;
        }
    }
    for (HWND window : windows) {
        if (!callback(window, context)) {
            return false;
        }
    }
    return true;
}

bool IsTitledWindowOfAnotherProgram(HWND window) {
    if (window == nullptr || !IsWindow(window) || !IsWindowVisible(window) ||
        window == GetDesktopWindow()) {
        return false;
    }
    RECT rect{};
    if (!GetWindowRect(window, &rect) || haldor::ui::IsEmptyRect(rect)) {
        return false;
    }
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == GetCurrentProcessId()) {
        return false;
    }
    WCHAR title[kTitleBuffer] = {};
    if (GetWindowTextW(window, title, kTitleBuffer) <= 0) {
        return false;
    }
    const std::u16string_view titleText(title);
    return titleText != kOwnCaptureFrameTitle && titleText != kDesktopShellTitle;
}

bool IsCapturableWindow(HWND window, bool includeMinimised) {
    if (!IsTitledWindowOfAnotherProgram(window)) {
        return false;
    }
    BYTE alpha = 0;
    DWORD flags = 0;
    if (GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) && (flags & LWA_ALPHA) &&
        alpha == 0) {
        return false;
    }
    if (!includeMinimised && IsIconic(window)) {
        return false;
    }
    CString classText;
    GetWindowClassName(window, classText);
    const std::u16string_view className(classText.GetString());
    if (className == kTaskbarClass || className == kSecondaryTaskbarClass ||
        className == kCoreWindowClass) {
        return false;
    }
    const bool cloaked = IsCloaked(window);
    if (className != kAppFrameWindowClass) {
        return !cloaked;
    }
    return IsCapturableFrame(window, includeMinimised, cloaked);
}

BOOL CollectCapturableWindow(HWND window, LPARAM windows) {
    if (IsCapturableWindow(window, true)) {
        reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    }
    return TRUE;
}

bool StringEndsWithNoCase(const WCHAR* text, const WCHAR* suffix) {
    if (suffix == nullptr) {
        return false;
    }
    const std::u16string_view wanted(suffix);
    if (wanted.empty()) {
        return true;
    }
    const std::u16string_view whole = text != nullptr ? std::u16string_view(text) : u"";
    if (whole.size() < wanted.size()) {
        return false;
    }
    return _wcsicmp(whole.data() + (whole.size() - wanted.size()), suffix) == 0;
}
