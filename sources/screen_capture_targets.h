// The window, region or monitor a screen source captures. Windows come and go and change their
// handles, so the source text is compared with the windows that exist now: a window that is
// gone is looked for again by its application, title and class, and the text is rewritten with
// what was found. Window titles and classes are outside input; each check is one pass over the
// windows.
#pragma once

#include <set>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/text/cstring.h"
#include "records/source_place.h"

// Re-checks the window of `settings.item` and rewrites that text with the window found: 1 when
// the text names a window that is gone (not found again), 0 otherwise, or the failing XML step's
// result. `changed` becomes 1 when the captured window changed or vanished, else 0.
HRESULT FillScreenSourceXml(CVideoSourcePlace& settings, INT& changed);

// The display name of a screen source text: a window, a window region, a desktop region or a
// monitor of the current layout. The loader's failure, with `name` left alone, for a text that
// is no XML.
HRESULT DescribeScreenSource(const CString& text, CString& name);

// Whether the window of the source text is to be captured through its window device context:
// only when asked (`ScrCapOptCapture1`), and never for a browser engine's window (its render
// widget draws outside the context) or a packaged application's frame. A text that does not
// load gives the option itself.
bool UsesWindowDcCapture(const CVideoSourcePlace& settings);

// Whether the window or one of its descendants is a browser engine's render widget. `visited`
// holds the windows looked at already; `found` becomes true once one is found.
struct ChromeRenderSearch {
    std::set<HWND> visited;
    bool found = false;
};
bool FindChromeRenderWindow(HWND window, ChromeRenderSearch& search);
BOOL FindChromeRenderChildProc(HWND child, LPARAM search);
