// The HTML dialogs the main dialog keeps inside its own windows (a view's bottom panel, a global
// script's page) are made from the HTML dialog template, whose window is a framed popup.
#pragma once

#include "platform/base/types.h"

class CControlHtmlDlg;
class CWnd;

// Makes `dialog`'s window under `parent` and turns it into a plain child of it: the popup, its
// border and its system menu go. FALSE when the window cannot be made.
BOOL CreateHtmlChildWindow(CControlHtmlDlg& dialog, CWnd& parent);
