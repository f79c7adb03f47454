#include "platform/ui/window_classes.h"

#include "platform/base/hresult.h"
#include "platform/ui/window_table.h"

using haldor::ui::LockWindows;

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
    if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXW) || !windowClass->lpfnWndProc ||
        windowClass->cbWndExtra < 0 || windowClass->cbClsExtra < 0 || !windowClass->lpszClassName ||
        IS_INTRESOURCE(windowClass->lpszClassName) || windowClass->lpszClassName[0] == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto registered = std::make_shared<haldor::ui::WindowClass>();
    registered->name = windowClass->lpszClassName;
    registered->info = *windowClass;
    registered->info.lpszClassName = nullptr;  // the caller's text may not outlive the call
    registered->info.lpszMenuName =
        IS_INTRESOURCE(windowClass->lpszMenuName) ? windowClass->lpszMenuName : nullptr;
    auto lock = LockWindows();
    if (!haldor::ui::AddClassLocked(registered)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    return registered->atom;
}

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
    if (!windowClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXW extended{
        sizeof(WNDCLASSEXW),       windowClass->style,         windowClass->lpfnWndProc,
        windowClass->cbClsExtra,   windowClass->cbWndExtra,    windowClass->hInstance,
        windowClass->hIcon,        windowClass->hCursor,       windowClass->hbrBackground,
        windowClass->lpszMenuName, windowClass->lpszClassName, nullptr};
    return RegisterClassExW(&extended);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    auto lock = LockWindows();
    auto registered = haldor::ui::FindClassLocked(className);
    if (!registered) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (registered->atom == WC_DIALOG_ATOM || registered->liveWindows > 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    haldor::ui::RemoveClassLocked(registered);
    return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* windowClass) {
    auto lock = LockWindows();
    auto registered = haldor::ui::FindClassLocked(className);
    if (!registered || !windowClass) {
        SetLastError(registered ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *windowClass = registered->info;
    windowClass->lpszClassName = registered->name.c_str();
    return TRUE;
}
