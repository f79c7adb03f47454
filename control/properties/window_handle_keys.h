// "handle:" + window name (+ ":" + view): the native windows of the main dialog and of each
// view, as "%I64d" of the handle (0 for a window not made), for native code that embeds them.
// Full trust only. A view number outside the views gives E_INVALIDARG, another window name
// E_NOTIMPL.
#pragma once

#include <span>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsWindowHandleKey(PropertyKey key);
std::span<const KeyRow> WindowHandleKeyRows();
HRESULT DispatchWindowHandleKeys(CHaldorDlg& dialog, PropertyCall& call);
