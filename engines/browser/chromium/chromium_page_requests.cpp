// The requests a page makes that the component answers itself: calls of the host's functions,
// the text LoadString gave, and the resources the host serves. Everything else goes on to the
// network as the page asked.
#include <utility>

#include "common/util/base64.h"
#include "engines/browser/chromium/chromium_page.h"
#include "engines/browser/chromium/devtools_message.h"
#include "engines/browser/chromium/page_address.h"
#include "engines/browser/chromium/page_call_bridge.h"
#include "engines/browser/owned_bstr.h"
#include "platform/text/convert.h"

namespace haldor::chromium {

namespace {

// The request's body as it was sent: the browser gives it as Base64 pieces.
std::string RequestBody(const nlohmann::json& request) {
    const auto entries = request.find("postDataEntries");
    if (entries == request.end() || !entries->is_array()) {
        return JsonText(request, "postData");
    }
    static const Base64DecodeTable table;
    std::string body;
    for (const nlohmann::json& entry : *entries) {
        const std::string encoded = JsonText(entry, "bytes");
        const std::size_t at = body.size();
        SIZE_T room = Base64DecodeTable::Base64DecodedLength(encoded.size());
        if (at + room > kMaxPageCallBytes + 4) {
            return {};  // longer than any call a page may send
        }
        body.resize(at + room);
        if (FAILED(table.Base64Decode(encoded.data(), encoded.size(),
                                      reinterpret_cast<BYTE*>(body.data() + at), &room))) {
            return {};
        }
        body.resize(at + room);
    }
    return body;
}

std::string Base64Of(const std::string& bytes) {
    CStringA encoded;
    if (FAILED(Base64DecodeTable::Base64EncodeToString(reinterpret_cast<const BYTE*>(bytes.data()),
                                                       bytes.size(), encoded))) {
        return {};
    }
    return std::string(encoded.GetString(), static_cast<std::size_t>(encoded.GetLength()));
}

}  // namespace

void ChromiumPage::RequestPaused(const nlohmann::json& params) {
    const std::string requestId = JsonText(params, "requestId");
    const auto requestFound = params.find("request");
    if (requestId.empty() || requestFound == params.end() || !requestFound->is_object()) {
        return;
    }
    const nlohmann::json& request = *requestFound;
    const std::string url = JsonText(request, "url");
    const std::string frameId = JsonText(params, "frameId");
    if (url.rfind(kPageCallAddress, 0) == 0) {
        AnswerPageCall(requestId, frameId, request);
        return;
    }
    std::string loaded;
    bool served = false;
    {
        std::lock_guard hold(lock_);
        if (JsonText(params, "resourceType") == "Document" && frameId == target_.targetId &&
            !loadedAddress_.empty() && WithoutFragment(url) == loadedAddress_) {
            loaded = loadedText_;
            served = true;
        }
    }
    if (served) {
        Fulfil(requestId, 200, "text/html; charset=utf-8", loaded);
        return;
    }
    ComPtr<ICefBrowserCB> callback;
    {
        std::lock_guard hold(lock_);
        callback = callback_;
    }
    if (callback) {
        OwnedBstr address(Utf8ToUtf16(url));
        OwnedBstr type;
        OwnedBstr content;
        if (SUCCEEDED(
                callback->OnResourceRequest(address.Get(), type.Receive(), content.Receive()))) {
            Fulfil(requestId, 200, Utf16ToUtf8(TextOf(type.Get())),
                   Utf16ToUtf8(TextOf(content.Get())));
            return;
        }
    }
    Send("Fetch.continueRequest", {{"requestId", requestId}});
}

void ChromiumPage::AnswerPageCall(const std::string& requestId, const std::string& frameId,
                                  const nlohmann::json& request) {
    std::u16string frameName;
    std::u16string callerAddress;
    std::u16string callerOrigin;
    std::u16string topOrigin;
    UINT64 frameNumber = 0;
    ComPtr<ICefBrowserCB> callback;
    {
        std::lock_guard hold(lock_);
        // The browser names the frame whose script sent the request. With web security on, a
        // script reaches only its own origin's frames' functions, and a function it reaches runs
        // in that frame's world: the frame that asks is the caller, at its own origin.
        const auto frame = frames_.find(frameId);
        if (frame != frames_.end()) {
            frameName = NameOf(frame->second);
            callerAddress = frame->second.url;
            callerOrigin = CallerOriginOf(frame->second.origin);
            frameNumber = frame->second.number;
        }
        const auto main = frames_.find(target_.targetId);
        topOrigin = CallerOriginOf(main != frames_.end() ? main->second.origin : std::string());
        callback = callback_;
    }
    VARIANT result;
    VariantInit(&result);
    HRESULT status = E_UNEXPECTED;
    std::u16string name;
    PageCallArguments arguments;
    if (frameNumber == 0 || JsonText(request, "method") != "POST") {
        // Only a frame of this page calls the host, and only as the page functions do.
        status = E_ACCESSDENIED;
    } else if (FAILED(status = ReadPageCall(RequestBody(request), &name, &arguments))) {
        // The answer says what was wrong with the call.
    } else if (callback) {
        OwnedBstr function(name);
        OwnedBstr frame(frameName);
        OwnedBstr address(callerAddress);
        OwnedBstr origin(callerOrigin);
        OwnedBstr top(topOrigin);
        capture_->CountPageCall(+1);
        status =
            callback->OnPageCall(function.Get(), arguments.Data(), arguments.Count(), frame.Get(),
                                 frameNumber, address.Get(), origin.Get(), top.Get(), &result);
        capture_->CountPageCall(-1);
    }
    const std::string answer = PageCallAnswer(status, result);
    VariantClear(&result);
    Fulfil(requestId, 200, "application/json", answer);
}

void ChromiumPage::Fulfil(const std::string& requestId, int status, const std::string& type,
                          const std::string& body) {
    nlohmann::json headers = nlohmann::json::array(
        {{{"name", "Content-Type"}, {"value", type.empty() ? "text/html" : type}},
         // Page calls come from pages of any origin; their answers are theirs to read.
         {{"name", "Access-Control-Allow-Origin"}, {"value", "*"}},
         {{"name", "Cache-Control"}, {"value", "no-store"}}});
    Send("Fetch.fulfillRequest", {{"requestId", requestId},
                                  {"responseCode", status},
                                  {"responseHeaders", std::move(headers)},
                                  {"body", Base64Of(body)}});
}

}  // namespace haldor::chromium
