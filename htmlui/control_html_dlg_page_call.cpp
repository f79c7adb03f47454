// How a page's call reaches the dialog: the registered page functions first, then the dialog's
// own, each compared exactly.
#include <new>

#include "common/globals/global_objects.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/page_call.h"
#include "htmlui/page_call_functions.h"
#include "htmlui/page_call_request_codes.h"
#include "htmlui/page_function_call.h"

namespace {

// Queues a registered function with copies of the call's arguments, or runs it at once when
// the row is not asynchronous.
HRESULT CallRegisteredFunction(const PageFunctionEntry& entry, PageCall& call) {
    ComPtr<CControlHtmlDlg::CHtmlUIEvent> request;
    if (const HRESULT hr = call.MakeRequest(kRegisteredFunctionRequest, request); FAILED(hr)) {
        return hr;
    }
    request->Arguments.reserve(static_cast<std::size_t>(call.Count()));
    for (LONG index = 0; index < call.Count(); ++index) {
        request->Arguments.emplace_back(*call.Argument(index));
    }
    request->Operation = [handler = entry.handler](CControlHtmlDlg* dialog,
                                                   std::vector<PageCallArgument>& arguments,
                                                   CControlHtmlDlg::CHtmlUIEvent* event) {
        PageFunctionCall functionCall{arguments, *event};
        return handler(*dialog, functionCall);
    };
    if (entry.asynchronous) {
        return call.PostAsynchronous(*request);
    }
    call.SetText(request->Operation(&call.dialog, request->Arguments, request.Get()));
    return S_OK;
}

}  // namespace

HRESULT CControlHtmlDlg::OnPageCall(const CString& name, VARIANT* arguments, LONG count,
                                    const CString& frameName, UINT64 frameId,
                                    const PageCaller& caller, VARIANT* result) {
    if (result == nullptr) {
        return E_POINTER;
    }
    // The dialogs' pages run with web security off (their configuration asks for it), so a
    // frame of another site can reach into the program's page and call its functions through
    // it: what a frame of another origin than its top document's calls is never served.
    if (!caller.SharesTopOrigin()) {
        return E_ACCESSDENIED;
    }
    PageCall call(*this, arguments, count, frameName, frameId, caller.address, result);
    try {
        for (const PageFunctionEntry& entry : Globals().pageFunctions) {
            if (entry.handler && name == entry.name) {
                return CallRegisteredFunction(entry, call);
            }
        }
        if (const PageFunction function = FindPageFunction(name)) {
            return function(call);
        }
        return S_FALSE;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
