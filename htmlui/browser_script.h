// Running a script in a browser's main frame from host text: the one place that turns the text
// into the BSTR the browser takes.
#pragma once

#include "engines/browser/browser_component.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"

// E_UNEXPECTED without a browser, E_POINTER without a script, E_OUTOFMEMORY when the text cannot
// be copied; else what the browser answered.
HRESULT RunScriptInBrowser(ICefBrowser* browser, const WCHAR* script);
