// A page's queued call as the dialog's window thread runs it, and how its answer reaches the page:
// in the frame that made the call, which may be another than the one showing now.
#pragma once

#include "htmlui/control_html_dlg.h"
#include "htmlui/html_ui_event.h"
#include "platform/text/cstring.h"

using PageCallRequest = CControlHtmlDlg::CHtmlUIEvent;

// Runs the answer script in the frame the request came from; nothing once the dialog closes.
inline void AnswerInCallingFrame(CControlHtmlDlg& dialog, const PageCallRequest& request,
                                 const CString& script) {
    if (!dialog.IsClosing()) {
        dialog.ExecuteScriptInFrame(script.GetString(), request.FrameName);
    }
}
