// Numbers as the engines' XML descriptions and configurations carry them: integers in decimal,
// and a window, which an engine posts its events to, by its handle's value as a signed number.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/text/cstring.h"

inline CString DecimalText(LONGLONG value) {
    CString text;
    text.Format(u"%I64d", value);
    return text;
}

inline LONGLONG WindowNumber(HWND window) {
    return static_cast<LONGLONG>(reinterpret_cast<std::intptr_t>(window));
}
