#include <string_view>

#include "common/util/debug_log.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/page_call_functions.h"
#include "htmlui/page_call_request_codes.h"

namespace {

// The old pages' way of starting a caption drag: the word, a comma, anything after it.
constexpr std::u16string_view kMouseDownClientWord = u"mousedownclient";

}  // namespace

HRESULT WritePageDebugText(PageCall& call) {
    const VARIANT* argument = call.Argument(0);
    if (argument == nullptr || argument->vt != VT_BSTR) {
        return S_FALSE;
    }
    const std::u16string_view text =
        argument->bstrVal != nullptr ? std::u16string_view(argument->bstrVal) : u"";
    // One line of bounded length, however much the page sends.
    WriteDebugLogF(u"%s", CString(text).GetString());
    const std::size_t comma = text.find(u',');
    if (comma == std::u16string_view::npos || comma == 0 ||
        text.substr(0, comma) != kMouseDownClientWord) {
        return S_FALSE;
    }
    call.SetInteger(1);
    ComPtr<CControlHtmlDlg::CHtmlUIEvent> request;
    if (const HRESULT hr = call.MakeRequest(kMouseDownClientRequest, request); FAILED(hr)) {
        return hr;
    }
    return call.Post(*request);
}
