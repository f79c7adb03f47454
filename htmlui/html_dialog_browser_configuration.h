// The configuration an HTML dialog's browser is created with: the base's configuration with the
// dialog's own settings written in. The program's pages read the program's files, so local file
// access is on and web security off for every HTML dialog.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/text/cstring.h"

// `base`: the configuration the browser host made; a text that does not parse is replaced by a
// fresh "configuration" document. Written into it: the four file-access and web-security
// switches; of the window flag word, 0x80000 asks for 60 windowless frames a second and
// 0x1000000 for a zoom of this browser's own; of the root of `extra` (when it parses),
// "cookiepath", "cookiepersist" and "localrequestctx" as far as present there; and the
// background colour as the unsigned decimal of its COLORREF. When any of it cannot be written,
// `base` unchanged.
CString HtmlDialogBrowserConfiguration(const CString& base, const CString& extra, DWORD windowFlags,
                                       COLORREF backgroundColour);
