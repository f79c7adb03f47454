// The part of a browser's configuration that follows from the dialog hosting it: how the
// browser shows (a windowless one painted by the dialog, a child window inside it, or a hidden
// popup for a browser adopted before the dialog has a window) and where.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

struct HWND__;
using HWND = HWND__*;

// Edits `configuration` (XML, root `configuration`; text that does not parse starts a new
// document) for a browser hosted by `dialogWindow` (null while the dialog has no window) whose
// client rectangle is `client`. S_OK with the new text in `configuration`; otherwise the first
// failing step's code, with `configuration` unchanged.
HRESULT CompleteHostedBrowserConfiguration(CString& configuration, HWND dialogWindow,
                                           bool offscreen, const RECT& client);
