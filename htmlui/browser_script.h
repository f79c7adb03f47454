// Running a script in a browser's frame from host text: the one place that turns the texts into
// the BSTRs the browser takes.
#pragma once

#include "engines/browser/browser_component.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"

// In the frame named `frame`, the main frame for a null or empty name. E_UNEXPECTED without a
// browser, E_POINTER without a script, E_OUTOFMEMORY when a text cannot be copied; else what the
// browser answered.
HRESULT RunScriptInBrowser(ICefBrowser* browser, const WCHAR* script, const WCHAR* frame = nullptr);
