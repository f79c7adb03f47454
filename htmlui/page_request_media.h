// The window-thread work of a page's requests on media, files and the screen: a media file's
// duration, the asynchronous pickers, a screen area picked by the user and the encoder test.
#pragma once

#include "htmlui/control_html_dlg.h"
#include "platform/base/hresult.h"

// Codes 43 (duration), 44 (picker), 46 (screen area) and 54 (encoder test); E_INVALIDARG for
// another code.
HRESULT RunMediaRequest(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request);
