// What a new dialog takes from the window options it is opened with, before its window is made.
#pragma once

#include "htmlui/control_html_dlg.h"
#include "htmlui/html_window_params.h"

// `dialog` takes the initial size, the minimum size (for its sizing border and for its own size
// tracking), the title, the track flag, the window flag word, the first-load time-out and the
// background colour; params marked "setasdefaults" also become its own default window options.
void ApplyHtmlWindowParams(CControlHtmlDlg& dialog, const CHtmlWindowParams& params);
