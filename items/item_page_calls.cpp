// What an item tells the pages of its source and its overlay page: a written property, and the
// overlay's configuration text.
#include "common/util/text_helpers.h"
#include "control/events/escaped_script_text.h"
#include "items/item_pending_calls.h"
#include "items/item_properties.h"
#include "items/media_time_text.h"
#include "items/video_item.h"
#include "platform/text/bstr.h"
#include "sources/source_own_group.h"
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
        source->playable != 0) {
        text = FormatMediaTimeText(OwnGroupGraphTime(*source), OwnGroupDuration(*source));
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
