// "DlgShow": the settings dialog of the capture device behind an attached item, shown modally
// over the page's dialog.
#pragma once

#include "htmlui/control_html_dlg.h"
#include "platform/base/hresult.h"

// Code 7: the device graph is the item's source's own, or the shared graph of its capture device;
// the dialog `Text1` runs with the option `Number2` on the item of slot `Number1`. Afterwards the
// item is told "reconnect" when the device could not connect, else "noreconnect"; that answer is
// the result. E_UNEXPECTED without an item, E_NOTIMPL without a device graph.
HRESULT ShowDeviceDialog(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request);
