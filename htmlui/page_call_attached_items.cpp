// Which scene items a page works with: attached by their id in a view's scene, or searched for
// in every scene of the presentation (at full trust; below it, in the page's own view only); and
// the calls into an attached item's own page.
#include "htmlui/page_call_attached_items.h"

#include "app/main_dialog.h"
#include "control/properties/property_call.h"
#include "htmlui/find_scene_item_by_id_text.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/page_call_request.h"
#include "htmlui/page_call_request_codes.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "scenes/haldor_view.h"
#include "sources/video_source.h"

namespace {

// The item the search finds: the first in the presentation's scenes with the id; none for a
// text that is no id.
ComPtr<CVideoItem> SearchItem(CHaldorDlg& mainDialog, const WCHAR* idText) {
    GUID id;
    ComPtr<CVideoItem> item;
    if (idText != nullptr && SUCCEEDED(IIDFromString(idText, &id))) {
        mainDialog.presentation.FindItemByGuid(item, id, true);
    }
    return item;
}

HRESULT AttachItem(CControlHtmlDlg& dialog, PageCallRequest& request) {
    CHaldorDlg* mainDialog = dialog.m_mainDialog;
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    CAttachedItemRef& slot = dialog.m_attachedItems[request.Number2 != 0 ? 1 : 0];
    if (request.Number1 != 0) {
        slot.Attach(SearchItem(*mainDialog, request.Text1).Get());
        return S_OK;
    }
    const INT view = request.Number3 != -1 ? request.Number3 : dialog.m_viewIndex;
    if (view < 0 || static_cast<std::size_t>(view) >= mainDialog->m_views.size()) {
        return E_UNEXPECTED;
    }
    const CVideoDlg* preview =
        mainDialog->m_views[static_cast<std::size_t>(view)]->m_videoDlg.get();
    slot.Attach(FindSceneItemByIdText(preview, request.Text1, false).Get());
    return S_OK;
}

HRESULT CallInnerFunction(CControlHtmlDlg& dialog, PageCallRequest& request) {
    const ComPtr<CVideoItem> item = dialog.m_attachedItems[request.Number2 != 0 ? 1 : 0].GetItem();
    if (item == nullptr || !item->source) {
        return E_UNEXPECTED;
    }
    CString result;
    const HRESULT hr = item->source->CallPluginFunction(result, request.Text1, request.Text2);
    if (SUCCEEDED(hr)) {
        SetRequestText(request.Text2, result.GetString());
    }
    return hr;
}

}  // namespace

HRESULT AttachVideoItem(PageCall& call, INT slot, bool search) {
    if (!call.HasTexts(1)) {
        return E_INVALIDARG;
    }
    ComPtr<PageCallRequest> request;
    if (const HRESULT hr = call.MakeRequest(kAttachItemRequest, request); FAILED(hr)) {
        return hr;
    }
    SetRequestText(request->Text1, call.Text(0));
    request->Number1 = search ? 1 : 0;
    request->Number2 = slot;
    request->Number3 = call.Count() == 2 && call.Text(1) != nullptr ? call.NumberAt(1) : -1;
    if (call.TrustLevel() < kTrustFull) {
        // Below full trust a page reaches the items of its own view only: whatever it shows
        // there is its to see, while any other scene may show what was never meant for it (a
        // file a script of its own added, say). Its search looks in its view's scene.
        if (request->Number3 != -1 && request->Number3 != call.dialog.m_viewIndex) {
            return E_ACCESSDENIED;
        }
        request->Number1 = 0;
    }
    return call.PostAnsweringTrue(*request);
}

HRESULT CallInner(PageCall& call, INT slot) {
    if (!call.HasExactTexts(1) && !call.HasExactTexts(2)) {
        return E_INVALIDARG;
    }
    ComPtr<PageCallRequest> request;
    if (const HRESULT hr = call.MakeRequest(kCallInnerRequest, request); FAILED(hr)) {
        return hr;
    }
    SetRequestText(request->Text1, call.Text(0));
    SetRequestText(request->Text2, call.Text(1));
    request->Number2 = slot;
    if (const HRESULT hr = call.Send(*request); FAILED(hr)) {
        return hr;
    }
    if (SUCCEEDED(request->Result)) {
        call.SetText(request->Text2 != nullptr ? request->Text2 : u"");
    } else {
        call.SetNull();
    }
    return S_OK;
}

HRESULT RunAttachedItemRequest(CControlHtmlDlg& dialog, PageCallRequest& request) {
    switch (request.Code) {
        case kAttachItemRequest:
            return AttachItem(dialog, request);
        case kCallInnerRequest:
            return CallInnerFunction(dialog, request);
        default:
            return E_INVALIDARG;
    }
}
