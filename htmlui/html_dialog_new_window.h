// What an HTML dialog does with a window its page opens: the browser component offers the new
// browser and the target's name, and the name decides what becomes of it.
#pragma once

#include "engines/browser/browser_component.h"
#include "htmlui/control_html_dlg.h"
#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

// The code of the request that shows a named popup on the opener's window thread.
inline constexpr INT kNamedPopupRequestCode = 26;

// What becomes of a window `dialog`'s page opens, decided on the component's thread that offers
// it. S_OK when `dialog` adopted `newBrowser`: a request queued to `dialog`'s window thread holds
// it, and there a popup dialog is made for it and shown; S_FALSE when the component lets the
// browser go. The window options of `windowName` (or the dialog's defaults) shape the popup.
// - Names of the in-game overlay ("overlay", "overlaym", "layer_…", "layerm_…", "tovrel_…") go to
//   OpenOverlayWindow.
// - "_blank", the empty name and names whose options carry the popup-rule flag open
//   "about:blank" as a popup; any other address goes to the desktop's browser, and only when it
//   is an http or https address: a page must not make the host open files or start programs.
// - Options with "nopopups" refuse the window.
// E_FAIL when `dialog` is closing; the post's failure when the request cannot be queued.
HRESULT OpenPageWindow(CControlHtmlDlg& dialog, const CString& url, ICefBrowser* newBrowser,
                       const CString& windowName, const CString& openerFrame);

// The windows of the in-game overlay ("overlay", "overlaym", "layer_…", "layerm_…", "tovrel_…"):
// S_OK when adopted, S_FALSE when refused.
HRESULT OpenOverlayWindow(CControlHtmlDlg& dialog, const CString& url, ICefBrowser* newBrowser,
                          const CString& windowName);

// The opener's window thread runs a popup request: a dialog in the opener's group, at its level,
// with the request's options, hosts the adopted browser and replaces the named window of its
// name, owned by the opener unless its flags say otherwise. E_UNEXPECTED without a browser;
// HRESULT_FROM_WIN32(ERROR_BUSY), the named window kept, while that window runs a modal loop of
// its own or of a child, or an event of its own queue (deleting it then would pull it from under
// the loop or the event); the failure to
// host the browser; else S_OK, also when the window cannot be made (the dialog then goes).
HRESULT ShowNamedPopup(CControlHtmlDlg& opener, CControlHtmlDlg::CHtmlUIEvent& request);
