// The window-thread half of a page's queued calls: the work of each request code the page-call
// bridge uses, and the answer scripts run in the calling frame afterwards.
#pragma once

#include "htmlui/control_html_dlg.h"
#include "platform/base/hresult.h"

// Runs `request` for `dialog` (CControlHtmlDlg::ExecuteUIEvent): what its work answered,
// E_INVALIDARG, with no answer to the page, for a code no request has; E_OUTOFMEMORY when memory
// ran out on the way.
HRESULT RunPageCallRequest(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request);
