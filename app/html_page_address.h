// Where an HTML window finds its page: the program's pages by name, as pages configured them
// ("html:", "htmlurl:", "htmlparams:"), else a file beside the program.
#pragma once

#include "platform/text/cstring.h"

// The host inline page markup is served from when the caller names none.
inline constexpr const WCHAR* kLoopbackHostAddress = u"http://127.0.0.1/";

struct HtmlPageAddress {
    // An address to navigate to, or page markup (it begins with '<').
    CString address;
    // For markup: the address it is loaded under, against which its references resolve.
    CString baseAddress;
    // Browser options configured for the page.
    CString extraConfiguration;
};
