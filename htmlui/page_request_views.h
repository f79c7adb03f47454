// The window-thread work of a page's requests on the views: hosting a view's preview in the
// dialog and laying it out, and the view's sources list (order, highlight, selection, settings,
// the pages that listen), and saving the scenes.
#pragma once

#include "htmlui/control_html_dlg.h"
#include "platform/base/hresult.h"

// Codes 8, 9, 17 to 24, 35 and 36; E_INVALIDARG for another code.
HRESULT RunViewRequest(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request);
