// What an item tells the pages of its source and its overlay page: a written property, and the
// overlay's configuration text.
#include <initializer_list>
#include <vector>

#include "common/util/text_helpers.h"
#include "control/events/escaped_script_text.h"
#include "items/item_properties.h"
#include "items/media_time_text.h"
#include "items/video_item.h"
#include "platform/com/dispatch.h"
#include "platform/com/variant.h"
#include "platform/text/bstr.h"
#include "platform/webbrowser/html_document.h"
#include "platform/webbrowser/web_browser.h"
#include "sources/source_properties.h"

namespace {

constexpr LONGLONG kMediaTextUnitsPerSecond = 10000000;
constexpr LONGLONG kMediaTextUnitsPerMinute = 600000000;

}  // namespace

CString FormatMediaTimeText(LONGLONG position, LONGLONG length) {
    CString text;
    text.Format(u"%02I64d:%02I64d / %02I64d:%02I64d", position / kMediaTextUnitsPerMinute,
                position / kMediaTextUnitsPerSecond - position / kMediaTextUnitsPerMinute * 60,
                length / kMediaTextUnitsPerMinute,
                length / kMediaTextUnitsPerSecond - length / kMediaTextUnitsPerMinute * 60);
    return text;
}

namespace {

HRESULT RunItemPageScript(ICefBrowser& browser, const CString& script) {
    const BstrCopy text(script);
    return browser.ExecuteScript(text.Get());
}

// The page of a source shown by the system web browser: the global function `function` of its
// document's script, called with `texts` as string arguments. The texts travel as values, never
// as script text, so they need no escaping. The first failure on the way, else the call's.
HRESULT CallSystemBrowserPage(IRenderObject& object, const WCHAR* function,
                              std::initializer_list<const WCHAR*> texts) {
    ComPtr<IWebBrowser2> browser;
    HRESULT hr = object.QueryInterface(uuidof<IWebBrowser2>(),
                                       reinterpret_cast<void**>(browser.GetAddressOf()));
    ComPtr<IDispatch> document;
    if (SUCCEEDED(hr)) {
        hr = browser->get_Document(document.GetAddressOf());
    }
    ComPtr<IHTMLDocument> html;
    if (SUCCEEDED(hr) && document) {
        hr = document->QueryInterface(uuidof<IHTMLDocument>(),
                                      reinterpret_cast<void**>(html.GetAddressOf()));
    }
    ComPtr<IDispatch> script;
    if (SUCCEEDED(hr) && html) {
        hr = html->get_Script(script.GetAddressOf());
    }
    if (FAILED(hr) || !script) {
        return FAILED(hr) ? hr : E_FAIL;
    }
    LPOLESTR name = const_cast<LPOLESTR>(function);
    DISPID member = DISPID_UNKNOWN;
    hr = script->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &member);
    if (FAILED(hr)) {
        return hr;
    }
    // Arguments go last first.
    std::vector<VARIANT> arguments(texts.size());
    auto argument = arguments.rbegin();
    for (const WCHAR* text : texts) {
        VariantInit(&*argument);
        argument->vt = VT_BSTR;
        argument->bstrVal = SysAllocString(text != nullptr ? text : u"");
        if (argument->bstrVal == nullptr) {
            hr = E_OUTOFMEMORY;
        }
        ++argument;
    }
    if (SUCCEEDED(hr)) {
        DISPPARAMS parameters{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
        hr = script->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters,
                            nullptr, nullptr, nullptr);
    }
    for (VARIANT& value : arguments) {
        VariantClear(&value);
    }
    return hr;
}

}  // namespace

HRESULT CVideoItem::UpdateLocalProperty(const WCHAR* name, const WCHAR* value) {
    if (name == nullptr || *name == u'\0') {
        return E_INVALIDARG;
    }
    CString text(value != nullptr ? value : u"");
    CString itemId;
    if (value == nullptr) {
        HRESULT hr = source ? AccessSourcePropertyNotify(*source, name, text, true, 255)
                            : HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        if (hr == HRESULT_FROM_WIN32(ERROR_NOT_FOUND)) {
            GuidToString(itemId, id);
            hr = AccessItemPropertyNotify(this, name, text, true, 255);
        }
        if (FAILED(hr)) {
            return hr;
        }
    }
    // Each page hears of the change on its own; a page that cannot take it changes nothing.
    if (source && source->renderObject) {
        CallSystemBrowserPage(*source->renderObject, u"UpdateLocalProperty",
                              {name, text.GetString(), itemId.GetString()});
    }
    if (source && source->browser) {
        CString script;
        script.Format(u"UpdateLocalProperty('%s', '%s', '%s');",
                      EscapedScriptText(name).GetString(),
                      EscapedScriptText(text.GetString()).GetString(),
                      EscapedScriptText(itemId.GetString()).GetString());
        RunItemPageScript(*source->browser, script);
    }
    return S_OK;
}

HRESULT CVideoItem::ApplyBackgroundColor() {
    RefreshChildItems();
    for (const ComPtr<CVideoItem>& child : childItems) {
        const HRESULT hr = child->ApplyBackgroundColor();
        if (hr < 0) {
            return hr;
        }
    }
    return 1;
}

HRESULT CVideoItem::UpdateOverlayConfig() {
    ComPtr<ICefBrowser> browser;
    if (!overlayObject || FAILED(overlayObject.As(&browser))) {
        return E_UNEXPECTED;
    }
    CString text = OverlayConfig;
    if (text.IsEmpty() && source && source->type == SOURCE_KIND_MEDIA_FILE &&
        source->playable != 0 && source->syncGroup) {
        text = FormatMediaTimeText(source->syncGroup->GetGraphTime(),
                                   source->syncGroup->GetDuration());
    }
    CAutoLock lock(&m_itemLock);
    if (text == m_lastOverlayText) {
        return 1;
    }
    m_lastOverlayText = text;
    CString script;
    script.Format(u"SetConfiguration('%s');", EscapedScriptText(text.GetString()).GetString());
    const HRESULT hr = RunItemPageScript(*browser, script);
    return FAILED(hr) ? hr : S_OK;
}
