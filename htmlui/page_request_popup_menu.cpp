#include "htmlui/page_request_popup_menu.h"

#include "htmlui/html_ui_event.h"
#include "htmlui/menu_xml.h"
#include "htmlui/modal_frame.h"
#include "htmlui/page_call_answer.h"
#include "htmlui/page_call_request.h"

HRESULT TrackPagePopupMenu(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request) {
    CMenuXML record;
    if (!LoadMenuXml(BstrText(request.Text2), record) || !BuildPopupMenu(record)) {
        AnswerInCallingFrame(dialog, request, NullAnswer(request.CallId));
        return S_OK;
    }
    // The menu's loop serves the window's messages: the dialog stays until it ends.
    const UINT command = RunInModalFrame(dialog, [&] {
        return static_cast<UINT>(::TrackPopupMenu(record.menu.m_hMenu, record.flags | TPM_RETURNCMD,
                                                  record.x, record.y, 0, dialog.m_hWnd, nullptr));
    });
    AnswerInCallingFrame(dialog, request,
                         UnsignedNumberAnswer(request.CallId, record.CommandId(command)));
    return S_OK;
}
