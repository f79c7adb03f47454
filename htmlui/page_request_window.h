// The window-thread work of a page's requests on its dialog's own window: the offscreen scene
// around the page, moving the window by its caption, the sizing border, titles and the focus.
#pragma once

#include "htmlui/control_html_dlg.h"
#include "platform/base/hresult.h"

// Codes 31 (offscreen scene parts), 32 and 41 (caption drag), 33 (sizing border), 34 (window
// title) and 42 (focus to the page); E_INVALIDARG for another code.
HRESULT RunWindowRequest(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request);
