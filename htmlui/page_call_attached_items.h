// The page functions that choose a slot's scene item ("AttachVideoItem", "SearchVideoItem" and
// their "2" forms) and call into its page ("CallInner", "CallInner2"), and their window-thread
// work. `slot` is 0 for the plain names, 1 for those ending in "2".
#pragma once

#include "htmlui/control_html_dlg.h"
#include "htmlui/page_call.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"

// Below full trust only in the dialog's own view: a search looks there alone, and an attach to
// another view is refused (E_ACCESSDENIED).
HRESULT AttachVideoItem(PageCall& call, INT slot, bool search);
HRESULT CallInner(PageCall& call, INT slot);

// Runs an attach or inner-call request; E_INVALIDARG for another code.
HRESULT RunAttachedItemRequest(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request);
