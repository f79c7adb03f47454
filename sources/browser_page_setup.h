// What a web-page source's text asks its browser to load, and the browser configuration the
// source's settings give. Both are worked out before anything is handed to the browser.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

class CHaldorDlg;
class CJXXMLParser2;
class CVideoSourcePlace;

struct BrowserPageLoad {
    // Content mode: LoadString(base, text); address mode: Navigate(text).
    bool content = false;
    CString base;
    CString text;
    // What followed the first '*' of an address text; empty for content.
    CString configuration;
    // An http or https address: a page from the network.
    bool remote = false;
};

// The load of `sourceText`:
// - "htmlurl:<base>*<content>": content with that base; E_FAIL without '*';
// - "<...": content based on the loopback page address;
// - "html:<name>[*configuration]": the page `owner` serves by that name, as content when it is
//   markup, else as an address (E_UNEXPECTED without an owner);
// - a drive or share path: navigated as a '/'-separated, URL-escaped address;
// - anything else: navigated as it is.
// In the last three forms a '*' after the first character ends the address and starts the
// configuration.
HRESULT ResolveBrowserPageLoad(const CString& sourceText, CHaldorDlg* owner, BrowserPageLoad& load);

// Writes the source's browser settings into the browser's configuration document: file access
// and web security for local pages and content, transparency, cookies and 60 frames a second.
// A `remote` page keeps the browser's web security and gets no file access, so a page from the
// network cannot read other sites or this machine's files.
HRESULT ApplyBrowserConfiguration(CJXXMLParser2& document, const CVideoSourcePlace& settings,
                                  bool remote);
