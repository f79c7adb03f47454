// The requests of a browser source's page calls: made and queued on the component's thread, run
// on the main dialog's window thread, answered in the calling frame through "OnAsyncCallback".
#include <new>

#include "app/main_dialog.h"
#include "htmlui/html_page_address.h"
#include "htmlui/page_call_answer.h"
#include "htmlui/script_dll_ctx.h"
#include "items/item_properties.h"
#include "items/video_item.h"
#include "platform/text/bstr.h"
#include "sources/browser_source_page_calls.h"
#include "sources/source_properties.h"
#include "sources/video_source.h"

namespace browser_source_requests {
namespace {

using Request = CVideoItemCefBrowserCB::CCefBrowserCBUIEvent;

// The current-scene forms of the preset keys: "-1" names the scene of the page's own item.
bool IsOwnScenePresetKey(const CString& key) {
    return key == u"presetconfig:-1" || key == u"presetconfign:-1" ||
           key == u"presetconfigstats:-1";
}

void Answer(CVideoItemCefBrowserCB& callback, const Request& request, const CString& script) {
    const ComPtr<ICefBrowser> page = callback.GetPage();
    if (!page) {
        return;
    }
    const BstrCopy text(script);
    const BstrCopy frame(CString(request.FrameName != nullptr ? request.FrameName : u""));
    page->ExecuteScriptInFrame(text.Get(), frame.Get());
}

void AnswerValue(CVideoItemCefBrowserCB& callback, const Request& request, HRESULT hr,
                 const CString& value) {
    Answer(callback, request,
           SUCCEEDED(hr) ? UrlTextAnswer(request.CallId, value.GetString())
                         : NullAnswer(request.CallId));
}

void AnswerStatus(CVideoItemCefBrowserCB& callback, const Request& request, HRESULT hr) {
    Answer(callback, request, NumberAnswer(request.CallId, hr));
}

CVideoItem* TargetItem(CVideoItemCefBrowserCB& callback, INT target) {
    return target == 1 || target == 2 ? callback.attachedItems[target - 1].Get() : nullptr;
}

// Whether the page is answered: the odd codes up to 11 and code 12 only do the work.
bool AnswersThePage(INT code) {
    return code == kTargetFunctionRequest || (code <= kHostFunctionRequest && code % 2 == 0);
}

// A read's value: answered in the page, or left in the request's second text (none when the
// read failed).
HRESULT DeliverValue(CVideoItemCefBrowserCB& callback, Request& request, HRESULT hr,
                     const CString& value) {
    if (AnswersThePage(request.Code)) {
        AnswerValue(callback, request, hr, value);
        return hr;
    }
    try {
        SetRequestText(request.Text2, SUCCEEDED(hr) ? value.GetString() : nullptr);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return hr;
}

HRESULT DeliverStatus(CVideoItemCefBrowserCB& callback, const Request& request, HRESULT hr) {
    if (AnswersThePage(request.Code)) {
        AnswerStatus(callback, request, hr);
    }
    return hr;
}

HRESULT AccessTarget(CVideoItemCefBrowserCB& callback, CVideoSource& owner, const Request& request,
                     CString& value, bool get) {
    const CString name = BstrText(request.Text1);
    if (request.Target == 0) {
        return AccessSourcePropertyNotify(owner, name.GetString(), value, get,
                                          kBrowserSourcePageLevel);
    }
    CVideoItem* item = TargetItem(callback, request.Target);
    if (item == nullptr) {
        return E_UNEXPECTED;
    }
    return AccessItemPropertyNotify(item, name.GetString(), value, get, kBrowserSourcePageLevel);
}

HRESULT ReadHostProperty(CVideoSource& owner, CHaldorDlg& mainDialog, CString key, CString& value) {
    if (IsOwnScenePresetKey(key)) {
        if (owner.items.empty()) {
            return E_FAIL;
        }
        CString scene;
        AccessItemProperty(owner.items.front(), u"prop:scene", scene, true, 255);
        const LONG number = ParseLong(scene.GetString(), 10);
        if (number < 0) {
            return E_FAIL;
        }
        key.Format(u"%s%d", key.Left(key.Find(u':') + 1).GetString(), static_cast<int>(number));
    }
    BSTR text = nullptr;
    const HRESULT hr = mainDialog.GetProperty(key.GetString(), &text, kBrowserSourcePageLevel);
    value = BstrText(text);
    SysFreeString(text);
    return hr;
}

// The first item with that id in the presentation's scenes, in their order, of those that hold
// an item of the source.
ComPtr<CVideoItem> FindItemNearSource(CVideoSource& owner, CHaldorDlg& mainDialog,
                                      const WCHAR* id) {
    ComPtr<CVideoItem> found;
    mainDialog.presentation.ForEachScene([&](const CVideoPlaceConfig* scene) {
        if (found || scene == nullptr) {
            return;
        }
        for (const CVideoItem* item : owner.items) {
            if (item->scene == scene) {
                scene->FindItemById(found, id, false);
                return;
            }
        }
    });
    return found;
}

HRESULT CallTargetFunction(CVideoItemCefBrowserCB& callback, CVideoSource& owner,
                           Request& request) {
    CVideoSource* source = &owner;
    if (request.Target != 0) {
        CVideoItem* item = TargetItem(callback, request.Target);
        source = item != nullptr ? item->source.Get() : nullptr;
    }
    if (source == nullptr) {
        return E_UNEXPECTED;
    }
    CString result;
    return DeliverValue(callback, request,
                        source->CallPluginFunction(result, request.Text1, request.Text2), result);
}

HRESULT ChangeSubscription(CVideoItemCefBrowserCB& callback, CVideoSource& owner,
                           CHaldorDlg& mainDialog, const Request& request) {
    const ComPtr<CVideoItem> item = mainDialog.FindItemByIdString(request.Text1);
    HRESULT hr = item && owner.scriptContext ? S_OK : E_INVALIDARG;
    if (SUCCEEDED(hr)) {
        const BstrCopy frame(CString(request.FrameName != nullptr ? request.FrameName : u""));
        if (request.Code == kItemSubscribeRequest) {
            hr = item->AddHandler(owner.scriptContext.Get(), frame.Get(), u"");
        } else {
            item->RemoveHandler(owner.scriptContext.Get(), frame.Get(), u"");
        }
    }
    AnswerStatus(callback, request, SUCCEEDED(hr) ? 1 : 0);
    return hr;
}

HRESULT RunRequest(CVideoItemCefBrowserCB& callback, CVideoSource& owner, CHaldorDlg& mainDialog,
                   Request& request) {
    CString value;
    switch (request.Code) {
        case kTargetPropertyGetUnansweredRequest:
        case kTargetPropertyGetRequest:
            return DeliverValue(callback, request,
                                AccessTarget(callback, owner, request, value, true), value);
        case kTargetPropertySetUnansweredRequest:
        case kTargetPropertySetRequest:
            value = BstrText(request.Text2);
            return DeliverStatus(callback, request,
                                 AccessTarget(callback, owner, request, value, false));
        case kHostPropertyGetUnansweredRequest:
        case kHostPropertyGetRequest:
            return DeliverValue(callback, request,
                                ReadHostProperty(owner, mainDialog, BstrText(request.Text1), value),
                                value);
        case kHostPropertySetUnansweredRequest:
        case kHostPropertySetRequest:
            return DeliverStatus(
                callback, request,
                mainDialog.SetProperty(request.Text1, request.Text2, kBrowserSourcePageLevel));
        case kHostFunctionUnansweredRequest:
        case kHostFunctionRequest:
            return DeliverStatus(
                callback, request,
                mainDialog.CallFunction(request.Text1, request.Text2, kBrowserSourcePageLevel));
        case kAttachItemRequest:
            callback.attachedItems[request.Target - 1] =
                FindItemNearSource(owner, mainDialog, request.Text1);
            return S_OK;
        case kTargetFunctionUnansweredRequest:
        case kTargetFunctionRequest:
            return CallTargetFunction(callback, owner, request);
        case kPageLoadedRequest:
            return owner.BrowserJs.IsEmpty() ? S_OK : owner.SendEngineCommand(owner.BrowserJs);
        case kItemSubscribeRequest:
        case kItemUnsubscribeRequest:
            return ChangeSubscription(callback, owner, mainDialog, request);
        case kApplyRenderSizeRequest:
            return owner.ApplyPageRenderSize();
        case kReadBrowserOptionsRequest: {
            CString options;
            {
                CAutoLock hold(&owner.pageLock);
                options = owner.browserParams;
            }
            owner.ReadBrowserOptions(options);
            return S_OK;
        }
        default:
            return E_NOTIMPL;
    }
}

}  // namespace
}  // namespace browser_source_requests

bool BrowserSourcePageCall::FromWebPage() const {
    if (!IsWebAddress(m_frameAddress.GetString())) {
        return false;
    }
    const CVideoSource* source = owner.Get();
    // The source's own content, loaded at a base address of its choosing, is not a web page.
    return source == nullptr || source->pageContentBase.IsEmpty() ||
           !m_frameAddress.str().starts_with(source->pageContentBase.str());
}

HRESULT BrowserSourcePageCall::MakeRequest(
    INT code, LONG first, LONG second, INT target,
    ComPtr<CVideoItemCefBrowserCB::CCefBrowserCBUIEvent>& request) const {
    request = new (std::nothrow) CVideoItemCefBrowserCB::CCefBrowserCBUIEvent();
    if (!request) {
        return E_OUTOFMEMORY;
    }
    request->Code = code;
    request->Target = target;
    request->FrameId = m_frameId;
    SetRequestText(request->FrameName, m_frameName.GetString());
    SetRequestText(request->Text1, first >= 0 ? Text(first) : nullptr);
    SetRequestText(request->Text2, second >= 0 ? Text(second) : nullptr);
    return S_OK;
}

HRESULT BrowserSourcePageCall::PostAsynchronous(
    CVideoItemCefBrowserCB::CCefBrowserCBUIEvent& request) const {
    request.CallId = NextBrowserSourceCallId();
    const HRESULT hr = callback.PostRequest(request);
    if (SUCCEEDED(hr)) {
        SetInteger(request.CallId);
    }
    return hr;
}

HRESULT CVideoItemCefBrowserCB::CCefBrowserCBUIEvent::Run() {
    if (!Owner || Owner->IsClosed()) {
        return RPC_E_DISCONNECTED;
    }
    const ComPtr<CVideoSource> source = Owner->GetOwner();
    if (!source || source->owner == nullptr) {
        return RPC_E_DISCONNECTED;
    }
    return browser_source_requests::RunRequest(*Owner, *source, *source->owner, *this);
}
