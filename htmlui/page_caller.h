// Whose script made a page call, as the browser component tells it with the call: the address
// of the document the script belongs to, that document's origin, and the origin of the page's
// top document. The call is of a function of some frame; the script that made it may belong to
// another frame, which reached that one's functions (as frames may while web security is off).
#pragma once

#include "platform/text/cstring.h"

struct PageCaller {
    CString address;
    CString origin;
    CString topOrigin;

    // Whether the caller's origin is its top document's: the same text, and not an opaque
    // origin ("null", or none given), which equals no other.
    bool SharesTopOrigin() const {
        return !origin.IsEmpty() && origin != u"null" && origin == topOrigin;
    }
};
