// The page functions on the script group's presentation properties ("GetPresProperty",
// "SetPresProperty"), one item's events ("ItemSubscribeEvents", "ItemUnsubscribeEvents") and
// the items an auto dialog keeps while hidden ("LockVideoItemsReset"); each is queued and
// answered in the calling frame.
#pragma once

#include "htmlui/control_html_dlg.h"
#include "htmlui/page_call.h"
#include "platform/base/hresult.h"

HRESULT GetPresProperty(PageCall& call);
HRESULT SetPresProperty(PageCall& call);
HRESULT ItemSubscribeEvents(PageCall& call);
HRESULT ItemUnsubscribeEvents(PageCall& call);
HRESULT LockVideoItemsReset(PageCall& call);

// Runs one of their requests; E_INVALIDARG for another code.
HRESULT RunPresentationRequest(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request);
