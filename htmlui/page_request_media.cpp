#include "htmlui/page_request_media.h"

#include <optional>

#include "app/enable_modeless_guard.h"
#include "app/main_dialog.h"
#include "common/util/text_escape.h"
#include "common/xml/xml_parser2.h"
#include "dialogs/screen_sel_dlg.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/media_probes.h"
#include "htmlui/page_call_answer.h"
#include "htmlui/page_call_request.h"
#include "htmlui/page_call_request_codes.h"

namespace {

// Code 43: "OnGetVideoDuration("<path>", <duration>);" or "OnGetVideoDurationFailed("<path>");"
// with the path URL-escaped; nothing when it cannot be escaped.
HRESULT AnswerVideoDuration(CControlHtmlDlg& dialog, const PageCallRequest& request) {
    const CString path = BstrText(request.Text2);
    INT64 duration = 0;
    const HRESULT hr = GetVideoDuration(dialog, path, &duration);
    CString escaped;
    if (!EscapeUrlText(path.GetString(), escaped)) {
        return S_OK;
    }
    const CString literal = QuotedScriptText(escaped.GetString(), u'"');
    CString script;
    if (FAILED(hr)) {
        script.Format(u"OnGetVideoDurationFailed(%s);", literal.GetString());
    } else {
        script.Format(u"OnGetVideoDuration(%s, %I64d);", literal.GetString(), duration);
    }
    AnswerInCallingFrame(dialog, request, script);
    return S_OK;
}

// Code 46's document: the picked window, rectangle, client flag and desktop as attributes of
// "configuration"; empty when a step fails.
CString ScreenSelectionXml(const CScreenSelDlg& picked) {
    CJXXMLParser2 parser;
    HRESULT hr = parser.CreateNew(u"configuration", nullptr);
    const auto setNumber = [&parser, &hr](const WCHAR* name, INT64 value) {
        if (SUCCEEDED(hr)) {
            hr = parser.SetValueInt64(name, value);
        }
    };
    setNumber(u"hwnd", static_cast<INT64>(reinterpret_cast<INT_PTR>(picked.m_targetWindow)));
    setNumber(u"left", picked.m_selection.left);
    setNumber(u"top", picked.m_selection.top);
    setNumber(u"right", picked.m_selection.right);
    setNumber(u"bottom", picked.m_selection.bottom);
    setNumber(u"client", picked.m_clientArea != 0 ? 1 : 0);
    if (SUCCEEDED(hr)) {
        hr = parser.SetValue(u"desktop", picked.m_desktopName.GetString());
    }
    CString xml;
    if (SUCCEEDED(hr) && SUCCEEDED(parser.GetXml(xml))) {
        return xml;
    }
    return CString();
}

HRESULT AnswerScreenArea(CControlHtmlDlg& dialog, const PageCallRequest& request) {
    CHaldorDlg* mainDialog = dialog.m_mainDialog;
    CScreenSelDlg picker(dialog.ViewUiTarget());
    bool picked = false;
    {
        std::optional<CEnableModelessGuard> modeless;
        if (mainDialog != nullptr) {
            modeless.emplace(*mainDialog);
        }
        picked = picker.DoModal() == IDOK;
    }
    const CString xml = picked ? ScreenSelectionXml(picker) : CString();
    AnswerInCallingFrame(dialog, request, PlainTextAnswer(request.CallId, xml.GetString()));
    return S_OK;
}

}  // namespace

HRESULT RunMediaRequest(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request) {
    switch (request.Code) {
        case kVideoDurationRequest:
            return AnswerVideoDuration(dialog, request);
        case kFileDialogRequest: {
            CString chosen;
            AnswerInCallingFrame(dialog, request,
                                 dialog.RunFileDialog(request, chosen)
                                     ? PlainTextAnswer(request.CallId, chosen.GetString())
                                     : NullAnswer(request.CallId));
            return S_OK;
        }
        case kScreenAreaRequest:
            return AnswerScreenArea(dialog, request);
        case kEncoderCheckRequest:
            AnswerInCallingFrame(
                dialog, request,
                UnsignedNumberAnswer(request.CallId, static_cast<ULONG>(CheckHardwareEncoder(
                                                         dialog, CString(request.Text2)))));
            return S_OK;
        default:
            return E_INVALIDARG;
    }
}
