// Turning a dialog window into a child of its container, as the dialog and the views' preview
// dialogs do in hosted mode.
#pragma once

#include "platform/ui/window_functions.h"

// Removes `removedStyles`, adds WS_CHILD and WS_CLIPSIBLINGS and makes the window it was made
// for (its owner) its parent; replaces every extended style by WS_EX_CONTROLPARENT and moves the
// window to (0, 0) of its parent with a frame change, keeping its size.
void MakeHostedChildWindow(HWND window, DWORD removedStyles);
