// The window-thread work of a page's requests that open and close dialogs and windows: a child
// dialog whose result the page hears ("NewDialog", "NewAutoDialog"), a named window that shows a
// copy of a picture or a layer of the in-game overlay ("NewWindow"), and the closes.
#pragma once

#include "htmlui/control_html_dlg.h"

class CHaldorDlg;
#include "platform/base/hresult.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

// Codes 25 (child dialog), 27 (named window or overlay layer), 28 (close the child dialog), 29
// (close this dialog) and 30 (close a named window); E_INVALIDARG for another code.
HRESULT RunDialogRequest(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request);

// Adds the layer `id` showing `workspace` to the in-game overlay of `slot` (0 "layer_", 1
// "layerm_"), in place of one of that id; whether it was added (no overlay, or one without its
// component, adds none).
bool AddOverlayLayer(CControlHtmlDlg& dialog, int slot, const CString& id, IUnknown* workspace);
// Removes the layer `id` from the in-game overlay of `slot`; whether there was one.
bool RemoveOverlayLayer(CHaldorDlg& mainDialog, int slot, const CString& id);
// Lets go of the main dialog's page of the in-game overlay of `slot` ("overlay" 0, "overlaym" 1).
void ReleaseOverlayPage(CHaldorDlg& mainDialog, int slot);
