// The configuration an HTML dialog creates its browser with: the component's defaults, a window
// of the browser's own inside the dialog's window when there is one, and the cookie settings of
// the dialog's extra configuration.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/text/cstring.h"

// `defaults`: the browser's default configuration. `extra`: the dialog's extra configuration,
// whose root attributes "cookiepath", "cookiepersist" and "localrequestctx" are copied when
// present; an extra text that does not parse adds nothing. `parent` (none: the browser stays
// windowless) gets a child window of `width` by `height`. Of the window flag word, 0x80000 asks
// for 60 windowless frames a second and 0x1000000 for a zoom of this browser's own; the
// background colour is written as the unsigned decimal of its COLORREF. The defaults unchanged
// when they do not parse.
CString HtmlDialogBrowserConfiguration(const CString& defaults, const CString& extra, HWND parent,
                                       LONG width, LONG height, DWORD windowFlags,
                                       COLORREF backgroundColour);
