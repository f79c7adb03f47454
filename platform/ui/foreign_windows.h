// What the window table knows of other programs' windows beyond the common window state:
// cloaking and the application id. Other programs' windows exist here only as test data
// (ui_testing.h CreateForeignWindow); our own windows are never cloaked and have no id.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

constexpr DWORD DWMWA_CLOAKED = 14;
constexpr DWORD DWM_CLOAKED_APP = 0x00000001;

// Only DWMWA_CLOAKED is answered (a DWORD: DWM_CLOAKED_APP or 0). E_HANDLE for a stale window,
// E_INVALIDARG for another attribute or a size that is not sizeof(DWORD), E_POINTER for null.
HRESULT DwmGetWindowAttribute(HWND hwnd, DWORD attribute, void* value, DWORD size);

namespace haldor::ui {

// The window's application user model id; false when it has none (or is not a window).
bool ApplicationIdOfWindow(HWND hwnd, std::u16string* id);

}  // namespace haldor::ui
