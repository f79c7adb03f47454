// The page functions on the properties of the dialog's attached scene items, by slot (0 for the
// plain names, 1 for those ending in "2"), and their window-thread work.
#pragma once

#include "htmlui/control_html_dlg.h"
#include "htmlui/page_call.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"

HRESULT GetLocalProperty(PageCall& call, INT slot);
HRESULT GetLocalPropertyAsync(PageCall& call, INT slot);
HRESULT SetLocalProperty(PageCall& call, INT slot);
HRESULT SetLocalPropertyAsync(PageCall& call, INT slot);

// Runs a local-property request (codes 2 to 5); E_INVALIDARG for another code.
HRESULT RunLocalPropertyRequest(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request);
