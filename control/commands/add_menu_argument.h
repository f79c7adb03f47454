// The argument of the commands that add a capture item ("addcamera", "addgamesource"): either a
// device to add at once ("dev:" and its description) or where to pop up the menu the user
// chooses from ("pos:x,y[,flags]" or "x,y[,flags]").
#pragma once

#include <optional>

#include "platform/base/types.h"
#include "platform/text/cstring.h"

struct AddMenuArgument {
    // "dev:": add `device` without asking.
    bool deviceMode = false;
    CString device;
    // A text with no mode that is no point either: what to add, by the name a list shows it
    // with (haldorctl sources). Nobody may be there to choose from a menu.
    CString name;
    // Where the menu opens; none when the argument names no point (the menu then opens at the
    // main dialog's client origin).
    std::optional<POINT> point;
    // Extra flags of the pop-up menu.
    UINT flags = 0;
};

// Reads `argument`: when it holds a ':' the text before the first one is the mode and the rest
// the mode's text. Mode "dev" takes that text as the device; any other mode, or none, reads it as
// comma-separated decimal numbers (empty pieces kept): x and y of a screen point when there are
// at least two, the menu flags as a third. Without a mode, a text whose first piece is no whole
// number (blanks around it aside) is a name instead.
AddMenuArgument ReadAddMenuArgument(const CString& argument);

// Removes a leading "trackactive," (or an argument that is just "trackactive") and answers
// whether it was there: the game source then follows the active game.
INT TakeTrackActivePrefix(CString& argument);
