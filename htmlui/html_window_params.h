// The options a page gives the windows it opens: their size, frame, behaviour and colour. A page
// writes them as option text, pieces joined by "&", each a key, ":" and a number
// ("cx:800&cy:600&flags:65536").
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

struct CHtmlWindowParams {
    INT set = 0;  // 1 while the params are a dialog's defaults
    INT width = 0;
    INT height = 0;
    INT minWidth = 0;
    INT minHeight = 0;
    CString title;  // given beside the option text, never inside it
    INT track = 0;  // 0/1: the window's placement is remembered
    INT flags = 0;  // the window flag word of the new dialog
    UINT timeout = 0;
    UINT background = 0;    // COLORREF
    INT setAsDefaults = 0;  // 0/1: the new dialog keeps these as its own defaults
    INT noPopups = 0;       // 0/1: no window is opened for the name
    INT showCommand = 1;    // SW_SHOWNORMAL

    bool operator==(const CHtmlWindowParams&) const = default;
};

// Reads option text over `params`: keys compared whole and with case: "cx", "cy", "min_cx",
// "min_cy", "track", "flags", "timeout", "bkgnd", "setasdefaults", "nopopups", "showcmd". Other
// keys, and pieces without a known key, are ignored; a key that is absent keeps its field; of
// two pieces with the same key the later wins. A value is the text after the piece's first ":"
// (none without one) read as a leading decimal number: blanks and a sign, then digits up to the
// first other character, 0 without digits, saturated when out of range; "timeout" and "bkgnd"
// as unsigned (a minus sign wraps modulo 2^32), the rest as signed. "track", "setasdefaults"
// and "nopopups" become 1 for any non-zero number. A null text changes nothing.
//
// Page text: one pass over it, without copies, so the work stays linear in its length.
void ParseHtmlWindowParams(CHtmlWindowParams& params, const WCHAR* text);
