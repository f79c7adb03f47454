// Options a web-page source reads before it is created: the cookie options of the owner's
// "videoitemhtmlparams" document and the companion files beside a local page.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CHaldorDlg;

// Cookie flag bits.
constexpr INT kCookiesPersist = 0x1;
constexpr INT kCookiePathSet = 0x2;
constexpr INT kLocalRequestContext = 0x4;

// Reads the root attributes "cookiepath", "cookiepersist" and "localrequestctx" of the
// document text; each attribute present decides its part, missing ones change nothing, and a
// text that does not load changes nothing.
void ApplyCookieOptions(const CString& document, CString& cookiePath, INT& cookieFlags);

// The page path whose companion files count for a source text; empty when the text has none:
// HTML text and plug-in content ("html:plugin:"). A page the owner serves by name ("html:")
// gives the address the owner resolves the name to (for markup, the address it loads as; none
// without an owner); an "htmlurl:" text gives its base address. The path is cut at its first '*'.
CString CompanionPagePath(const CString& text, CHaldorDlg* owner);

// Companions of a ".htm", ".html", ".mht" or ".swf" page: "<base>.cfg", else
// "<base>_config.<extension>", becomes `configurationPage` when the file exists; "<base>.xml"
// goes to `options` when it loads as XML. Both stay untouched when there is nothing to take.
void FindCompanionFiles(const CString& pagePath, CString& configurationPage, CString& options);
