// The popup menu a page describes in XML ("TrackPopupMenu"), tracked over its dialog's window.
#pragma once

#include "htmlui/control_html_dlg.h"
#include "platform/base/hresult.h"

// Code 45: shows the menu `request.Text2` describes and answers the calling frame with the
// command chosen, or null when the menu was dismissed.
HRESULT TrackPagePopupMenu(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request);
