#include "special/video_item_flash_cb.h"

#include "common/util/debug_log.h"
#include "common/xml/xml_parser2.h"
#include "platform/com/variant.h"
#include "sources/video_source.h"
#include "special/automation_members.h"
#include "special/item_script_effects.h"
#include "special/player_control.h"

using haldor::special::AutomationValue;

namespace flash_answers {

constexpr WCHAR kUndefined[] = u"<undefined/>";
constexpr WCHAR kTrue[] = u"<true/>";
constexpr WCHAR kFalse[] = u"<false/>";

}  // namespace flash_answers

CVideoItemFlashCB::CVideoItemFlashCB(CVideoSource& source, IDispatch* player)
    : m_source(source), m_player(player) {}

void CVideoItemFlashCB::Detach() {
    m_source.Detach();
}

HRESULT CVideoItemFlashCB::Answer(const WCHAR* value) {
    if (!m_player) {
        return E_UNEXPECTED;
    }
    return haldor::special::CallMember(m_player.Get(), u"SetReturnValue",
                                       {AutomationValue::Text(CString(value))});
}

HRESULT CVideoItemFlashCB::AnswerText(const CString& text) {
    // A fresh document each time; the element's XML carries the text escaped.
    CJXXMLParser2 document;
    HRESULT hr = document.LoadXml(u"<temp><string /></temp>");
    if (SUCCEEDED(hr)) {
        hr = document.SetText(u"string", text.GetString());
    }
    CString xml;
    if (SUCCEEDED(hr)) {
        hr = document.GetNodeXmlString(u"string", true, xml, nullptr);
    }
    return FAILED(hr) ? hr : Answer(xml.GetString());
}

HRESULT CVideoItemFlashCB::OnFlashCall(const WCHAR* request) {
    if (request == nullptr) {
        return E_POINTER;
    }
    const ComPtr<CVideoSource> source = m_source.Hold();
    if (!source) {
        return S_OK;
    }
    Answer(flash_answers::kUndefined);
    CJXXMLParser2 document;
    if (const HRESULT hr = document.LoadXml(request); FAILED(hr)) {
        return hr;
    }
    const CString name = document.GetValueString(u"name", u"");
    const CString argument = document.GetTextString(u"arguments\\string", u"");
    const CString first = document.GetTextString(u"arguments\\string 0", u"");
    const CString second = document.GetTextString(u"arguments\\string 1", u"");
    bool logged = false;
    if (const HRESULT hr = Dispatch(*source, name, argument, first, second, logged); FAILED(hr)) {
        return hr;
    }
    if (logged) {
        // The name only: what a movie passes may be a stored secret or the user's text.
        WriteDebugLogF(u"flash call %s\n", name.GetString());
    }
    return S_OK;
}

HRESULT CVideoItemFlashCB::Dispatch(CVideoSource& source, const CString& name,
                                    const CString& argument, const CString& first,
                                    const CString& second, bool& logged) {
    using namespace haldor::special;
    if (name == u"SetRenderParams") {
        const HRESULT hr = SetScriptRenderParams(source, argument);
        return hr == kNoRenderLock ? S_OK : hr;
    }
    if (name == u"SetConfiguration") {
        WriteScriptConfiguration(source, argument);
        return S_OK;
    }
    if (name == u"GetConfiguration") {
        CString text;
        return SUCCEEDED(ReadScriptItemText(source, text)) ? AnswerText(text) : S_OK;
    }
    if (name == u"GetVolume") {
        INT volume = 0;
        if (FAILED(ReadScriptVolume(source, volume))) {
            return S_OK;
        }
        CString answer;
        answer.Format(u"<string>%d</string>", volume);
        return Answer(answer.GetString());
    }
    // Every other request is logged, by name.
    logged = true;
    if (name == u"EnableEmptySceneHint") {
        SetScriptEmptySceneHint(source, argument);
        return S_OK;
    }
    if (name == u"SetParams") {
        return SetScriptParams(source, argument);
    }
    const bool globalStore = name == u"GetGlobalProperty";
    if (globalStore || name == u"GetProtectedProperty") {
        logged = !argument.IsEmpty();
        CString value;
        if (argument.IsEmpty() ||
            FAILED(ReadScriptHostStore(source, globalStore ? u"videoitemprop:" : u"protectedprop:",
                                       argument, value))) {
            return S_OK;  // refused at the movie's level: it learns nothing
        }
        return AnswerText(value);
    }
    if (name == u"GetLocalProperty") {
        logged = !argument.IsEmpty();
        CString value;
        if (argument.IsEmpty() ||
            AccessScriptSourceProperty(source, argument, value, true) == kNoRenderLock) {
            return S_OK;
        }
        return AnswerText(value);
    }
    if (name == u"SetLocalProperty") {
        logged = !first.IsEmpty();
        if (first.IsEmpty()) {
            return S_OK;
        }
        CString value = second;
        const HRESULT hr = AccessScriptSourceProperty(source, first, value, false);
        return Answer(SUCCEEDED(hr) ? flash_answers::kTrue : flash_answers::kFalse);
    }
    if (name == u"CopyToClipboard") {
        return Answer(SUCCEEDED(CopyScriptText(source, argument)) ? flash_answers::kTrue
                                                                  : flash_answers::kFalse);
    }
    return S_OK;
}

HRESULT CVideoItemFlashCB::NonDelegatingQueryInterface(REFIID riid, void** out) {
    if (out != nullptr && riid == DIID_PlayerControlEvents) {
        IDispatch* events = this;
        events->AddRef();
        *out = events;
        return S_OK;
    }
    return ComObject::NonDelegatingQueryInterface(riid, out);
}

HRESULT CVideoItemFlashCB::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    return S_OK;
}

HRESULT CVideoItemFlashCB::GetTypeInfo(UINT, LCID, ITypeInfo**) {
    return E_NOTIMPL;
}

HRESULT CVideoItemFlashCB::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) {
    for (UINT i = 0; ids != nullptr && i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT CVideoItemFlashCB::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*,
                                  EXCEPINFO*, UINT* argumentError) {
    if (id != kPlayerCallEvent) {
        return S_OK;
    }
    if (parameters == nullptr || parameters->cArgs != 1) {
        return DISP_E_BADPARAMCOUNT;
    }
    const VARIANT& request = parameters->rgvarg[0];
    if (request.vt != VT_BSTR) {
        if (argumentError != nullptr) {
            *argumentError = 0;
        }
        return DISP_E_TYPEMISMATCH;
    }
    // Held for the call: the source may unload and let the sink go while it runs.
    const ComPtr<CVideoItemFlashCB> self(this);
    return OnFlashCall(request.bstrVal);
}
