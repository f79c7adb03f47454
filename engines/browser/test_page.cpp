// The test page: the page's side of a browser, raising the host's callbacks on the browser's
// component thread.
#include <utility>

#include "engines/browser/browser_core.h"
#include "engines/browser/browser_object.h"
#include "engines/browser/download_item.h"
#include "engines/browser/owned_bstr.h"
#include "engines/browser/solid_frame.h"
#include "platform/d3d/shared_texture_table.h"
#include "platform/ui/window_functions.h"

namespace browser_testing {

namespace {

constexpr VARTYPE kVtBool = 11;
constexpr UINT64 kMainFrameId = 1;

// A promise that answers `gone` when its task is dropped unanswered (the browser went away).
template <class T>
class Answer {
public:
    explicit Answer(T gone) : gone_(std::move(gone)) {}
    ~Answer() {
        if (!answered_) {
            promise_.set_value(std::move(gone_));
        }
    }
    std::future<T> Future() { return promise_.get_future(); }
    void Set(T value) {
        answered_ = true;
        promise_.set_value(std::move(value));
    }

private:
    std::promise<T> promise_;
    T gone_;
    bool answered_ = false;
};

template <class T>
std::future<T> Ready(T value) {
    std::promise<T> promise;
    promise.set_value(std::move(value));
    return promise.get_future();
}

DownloadOutcome DownloadFailure(HRESULT status, UINT id) {
    DownloadOutcome outcome;
    outcome.status = status;
    outcome.id = id;
    return outcome;
}

VARIANT ToVariant(const PageValue& value) {
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = value.type;
    if (value.type == VT_BSTR) {
        variant.bstrVal = value.nullText ? nullptr
                                         : SysAllocStringLen(value.text.data(),
                                                             static_cast<UINT>(value.text.size()));
    } else if (value.type != VT_EMPTY && value.type != VT_NULL) {
        variant.lVal = value.number;
    }
    return variant;
}

// Takes the host's answer out of `variant` and frees what it held.
PageValue TakeVariant(VARIANT& variant) {
    PageValue value;
    value.type = variant.vt;
    switch (variant.vt) {
        case VT_BSTR:
            value.nullText = variant.bstrVal == nullptr;
            value.text = TextOf(variant.bstrVal);
            SysFreeString(variant.bstrVal);
            break;
        case kVtBool:
            value.number = static_cast<SHORT>(variant.lVal & 0xFFFF);
            break;
        case VT_I4:
        case VT_UI4:
            value.number = variant.lVal;
            break;
        default:
            break;
    }
    VariantInit(&variant);
    return value;
}

// The origin of a document at `address`, serialised as browsers serialise origins:
// "scheme://host[:port]" (scheme and host in lower case) for an address with an authority,
// "file://" for a file (a path or a "file:" address), "null" for a data or about address or none,
// and the scheme alone ("html:") for another address of a scheme of the program's.
std::u16string OriginOf(const std::u16string& address) {
    const std::size_t colon = address.find(u':');
    if (address.empty() || address.front() == u'/' || address.front() == u'\\') {
        return address.empty() ? u"null" : u"file://";
    }
    if (colon == std::u16string::npos || colon == 0) {
        return u"null";
    }
    std::u16string scheme = address.substr(0, colon);
    for (char16_t& unit : scheme) {
        unit = unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
    }
    if (scheme == u"file") {
        return u"file://";
    }
    if (scheme == u"data" || scheme == u"about") {
        return u"null";
    }
    if (address.compare(colon + 1, 2, u"//") != 0) {
        return scheme + u":";
    }
    const std::size_t start = colon + 3;
    const std::size_t end = address.find_first_of(u"/?#", start);
    std::u16string authority = address.substr(start, end - start);
    for (char16_t& unit : authority) {
        unit = unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
    }
    return scheme + u"://" + authority;
}

// Who calls: a script of the frame at `callerAddress`, in a page whose top document is at
// `topAddress`.
struct CallerAddresses {
    std::u16string caller;
    std::u16string top;
};

PageCallOutcome DeliverPageCall(ICefBrowserCB* callback, const std::u16string& name,
                                const std::vector<PageValue>& arguments,
                                const std::u16string& frame, UINT64 frameId,
                                const CallerAddresses& addresses) {
    PageCallOutcome outcome;
    if (callback == nullptr) {
        return outcome;
    }
    std::vector<VARIANT> variants;
    variants.reserve(arguments.size());
    for (const PageValue& argument : arguments) {
        variants.push_back(ToVariant(argument));
    }
    OwnedBstr nameText(name);
    OwnedBstr frameText(frame);
    OwnedBstr addressText(addresses.caller);
    OwnedBstr originText(OriginOf(addresses.caller));
    OwnedBstr topOriginText(OriginOf(addresses.top));
    VARIANT result;
    VariantInit(&result);
    outcome.status =
        callback->OnPageCall(nameText.Get(), variants.empty() ? nullptr : variants.data(),
                             static_cast<LONG>(variants.size()), frameText.Get(), frameId,
                             addressText.Get(), originText.Get(), topOriginText.Get(), &result);
    outcome.result = TakeVariant(result);
    for (VARIANT& variant : variants) {
        TakeVariant(variant);
    }
    return outcome;
}

}  // namespace

PageValue PageValue::Text(std::u16string text) {
    return {VT_BSTR, 0, std::move(text), false};
}
PageValue PageValue::Number(LONG number) {
    return {VT_I4, number, {}, false};
}
PageValue PageValue::NullText() {
    return {VT_BSTR, 0, {}, true};
}
PageValue PageValue::Empty() {
    return {};
}

void TestPage::AddFrame(std::u16string name, std::u16string url) {
    std::lock_guard<std::mutex> hold(lock_);
    plan_.frames.emplace_back(std::move(name), std::move(url));
}

void TestPage::SetTitle(std::u16string title) {
    std::lock_guard<std::mutex> hold(lock_);
    plan_.title = std::move(title);
}

void TestPage::HoldLoads(bool hold) {
    std::lock_guard<std::mutex> guard(lock_);
    plan_.hold = hold;
}

void TestPage::SetLoadError(LONG code, std::u16string text) {
    std::lock_guard<std::mutex> hold(lock_);
    plan_.errorCode = code;
    plan_.errorText = std::move(text);
}

void TestPage::SetScriptHandler(
    std::function<void(const std::u16string&, const std::u16string&)> handler) {
    std::lock_guard<std::mutex> hold(lock_);
    scriptHandler_ = std::move(handler);
}

TestPage::LoadPlan TestPage::Show(const std::shared_ptr<BrowserCore>& browser, std::u16string url) {
    std::lock_guard<std::mutex> hold(lock_);
    browser_ = browser;
    loadingUrl_ = std::move(url);
    return plan_;
}

void TestPage::RunScriptHandler(const std::u16string& frame, const std::u16string& script) {
    std::function<void(const std::u16string&, const std::u16string&)> handler;
    {
        std::lock_guard<std::mutex> hold(lock_);
        handler = scriptHandler_;
    }
    if (handler) {
        handler(frame, script);
    }
}

void TestPage::SetPaintColor(DWORD argb) {
    std::lock_guard<std::mutex> hold(lock_);
    look_.color = argb;
}

HRESULT TestPage::UseSharedTexture(HANDLE texture) {
    if (texture != nullptr && !SharedTextures().Contains(texture)) {
        return E_HANDLE;
    }
    std::lock_guard<std::mutex> hold(lock_);
    look_.texture = texture;
    return S_OK;
}

TestPage::Look TestPage::CurrentLook() const {
    std::lock_guard<std::mutex> hold(lock_);
    return look_;
}

SIZE TestPage::ViewSize() const {
    std::shared_ptr<BrowserCore> browser = Browser();
    if (browser == nullptr) {
        return {0, 0};
    }
    HWND window;
    SIZE size;
    {
        std::lock_guard<std::mutex> hold(browser->lock);
        window = browser->record.window;
        size = {browser->record.width, browser->record.height};
    }
    RECT client{};
    if (window != nullptr && GetClientRect(window, &client)) {
        size = {client.right - client.left, client.bottom - client.top};
    }
    return size;
}

std::shared_ptr<BrowserCore> TestPage::Browser() const {
    std::lock_guard<std::mutex> hold(lock_);
    return browser_.lock();
}

std::string TestPage::BrowserId() const {
    std::shared_ptr<BrowserCore> browser = Browser();
    return browser != nullptr ? browser->Id() : std::string();
}

std::optional<BrowserSnapshot> TestPage::Snapshot() const {
    std::shared_ptr<BrowserCore> browser = Browser();
    if (browser == nullptr) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> hold(browser->lock);
    return browser->record;
}

bool TestPage::WaitIdle(unsigned timeoutMs) {
    std::shared_ptr<BrowserCore> browser = Browser();
    return browser == nullptr || browser->WaitIdle(timeoutMs);
}

template <class T>
std::future<T> TestPage::Raise(std::function<T(ICefBrowserCB*, ICefBrowserRenderCB*)> ask, T gone) {
    auto answer = std::make_shared<Answer<T>>(std::move(gone));
    std::future<T> future = answer->Future();
    if (std::shared_ptr<BrowserCore> browser = Browser()) {
        browser->PostToHost(
            [answer, ask = std::move(ask)](ICefBrowserCB* callback, ICefBrowserRenderCB* render) {
                answer->Set(ask(callback, render));
            });
    }
    return future;
}

std::future<HRESULT> TestPage::RaiseWithCallback(std::function<HRESULT(ICefBrowserCB*)> ask) {
    return Raise<HRESULT>(
        [ask = std::move(ask)](ICefBrowserCB* callback, ICefBrowserRenderCB*) {
            return callback != nullptr ? ask(callback) : E_UNEXPECTED;
        },
        E_UNEXPECTED);
}

UINT64 TestPage::FrameId(const std::u16string& frame) const {
    std::lock_guard<std::mutex> hold(lock_);
    if (frame.empty()) {
        return kMainFrameId;
    }
    for (std::size_t i = 0; i < plan_.frames.size(); ++i) {
        if (plan_.frames[i].first == frame) {
            return kMainFrameId + 1 + i;
        }
    }
    return 0;
}

std::u16string TestPage::FrameAddress(const std::u16string& frame) const {
    std::lock_guard<std::mutex> hold(lock_);
    if (frame.empty()) {
        return loadingUrl_;
    }
    for (const auto& [name, url] : plan_.frames) {
        if (name == frame) {
            return url;
        }
    }
    return {};
}

std::future<PageCallOutcome> TestPage::CallHost(std::u16string name,
                                                std::vector<PageValue> arguments,
                                                std::u16string frame,
                                                std::optional<std::u16string> callerFrame) {
    const UINT64 frameId = FrameId(frame);
    if (frameId == 0 || (callerFrame && FrameId(*callerFrame) == 0)) {
        return Ready(PageCallOutcome{E_INVALIDARG, {}});
    }
    const CallerAddresses addresses{FrameAddress(callerFrame.value_or(frame)), FrameAddress({})};
    return Raise<PageCallOutcome>(
        [=](ICefBrowserCB* callback, ICefBrowserRenderCB*) {
            return DeliverPageCall(callback, name, arguments, frame, frameId, addresses);
        },
        PageCallOutcome{});
}

PageCallOutcome TestPage::CallHostHere(std::u16string name, std::vector<PageValue> arguments,
                                       std::u16string frame,
                                       std::optional<std::u16string> callerFrame) {
    const UINT64 frameId = FrameId(frame);
    std::shared_ptr<BrowserCore> browser = Browser();
    if (frameId == 0 || (callerFrame && FrameId(*callerFrame) == 0) || browser == nullptr) {
        return {browser == nullptr ? E_UNEXPECTED : E_INVALIDARG, {}};
    }
    PageCallOutcome outcome;
    const CallerAddresses addresses{FrameAddress(callerFrame.value_or(frame)), FrameAddress({})};
    browser->CallHostHere([&](ICefBrowserCB* callback, ICefBrowserRenderCB*) {
        outcome = DeliverPageCall(callback, name, arguments, frame, frameId, addresses);
    });
    return outcome;
}

std::future<HRESULT> TestPage::RaiseBeforeNavigation(std::u16string url) {
    return RaiseWithCallback([url = std::move(url)](ICefBrowserCB* callback) {
        OwnedBstr text(url);
        return callback->OnBeforeNavigation(text.Get());
    });
}

std::future<HRESULT> TestPage::RaiseLoadStart(std::u16string url) {
    return RaiseWithCallback([url = std::move(url)](ICefBrowserCB* callback) {
        OwnedBstr text(url);
        return callback->OnLoadStart(text.Get());
    });
}

std::future<HRESULT> TestPage::FinishLoad(LONG status) {
    std::u16string url;
    {
        std::lock_guard<std::mutex> hold(lock_);
        url = loadingUrl_;
    }
    return RaiseWithCallback([url = std::move(url), status](ICefBrowserCB* callback) {
        OwnedBstr text(url);
        return callback->OnLoadEnd(text.Get(), status);
    });
}

std::future<HRESULT> TestPage::FailLoad(LONG code, std::u16string errorText) {
    std::u16string url;
    {
        std::lock_guard<std::mutex> hold(lock_);
        url = loadingUrl_;
    }
    return RaiseWithCallback(
        [url = std::move(url), code, errorText = std::move(errorText)](ICefBrowserCB* callback) {
            OwnedBstr address(url);
            OwnedBstr text(errorText);
            return callback->OnLoadError(address.Get(), code, address.Get(), text.Get());
        });
}

std::future<HRESULT> TestPage::RaiseTitle(std::u16string title) {
    std::weak_ptr<BrowserCore> weak = Browser();
    return RaiseWithCallback([weak, title = std::move(title)](ICefBrowserCB* callback) {
        if (std::shared_ptr<BrowserCore> browser = weak.lock()) {
            std::lock_guard<std::mutex> hold(browser->lock);
            browser->record.title = title;
        }
        OwnedBstr text(title);
        return callback->OnTitleChange(text.Get());
    });
}

std::future<NewWindowOutcome> TestPage::OpenWindow(std::u16string url, std::u16string windowName,
                                                   std::u16string openerFrame) {
    if (FrameId(openerFrame) == 0) {
        return Ready(NewWindowOutcome{E_INVALIDARG, nullptr});
    }
    return Raise<NewWindowOutcome>(
        [=](ICefBrowserCB* callback, ICefBrowserRenderCB*) {
            NewWindowOutcome outcome;
            ComPtr<ICefBrowser> offered;
            if (callback == nullptr) {
                return outcome;
            }
            outcome.status = CreateBrowserObject(offered.ReleaseAndGetAddressOf());
            if (FAILED(outcome.status)) {
                return outcome;
            }
            if (std::shared_ptr<BrowserCore> core = CoreOf(offered.Get())) {
                std::lock_guard<std::mutex> hold(core->lock);
                core->openingUrl = url;
            }
            OwnedBstr address(url);
            OwnedBstr name(windowName);
            OwnedBstr opener(openerFrame);
            outcome.status =
                callback->OnNewWindow(address.Get(), offered.Get(), name.Get(), 0, opener.Get());
            if (outcome.status == S_OK) {
                outcome.adopted = std::move(offered);
            }
            return outcome;
        },
        NewWindowOutcome{});
}

std::future<ResourceOutcome> TestPage::RequestResource(std::u16string url) {
    return Raise<ResourceOutcome>(
        [url = std::move(url)](ICefBrowserCB* callback, ICefBrowserRenderCB*) {
            ResourceOutcome outcome;
            if (callback == nullptr) {
                return outcome;
            }
            OwnedBstr address(url);
            OwnedBstr mimeType;
            OwnedBstr content;
            outcome.status =
                callback->OnResourceRequest(address.Get(), mimeType.InOut(), content.InOut());
            if (SUCCEEDED(outcome.status)) {
                outcome.mimeType = TextOf(mimeType.Get());
                outcome.content = TextOf(content.Get());
            }
            return outcome;
        },
        ResourceOutcome{});
}

std::future<DownloadOutcome> TestPage::StartDownload(DownloadState state) {
    UINT id;
    ComPtr<ICefDownloadItem> item;
    {
        std::lock_guard<std::mutex> hold(lock_);
        id = nextDownloadId_++;
        item = MakeDownloadItem(id, state);
        if (item == nullptr) {
            return Ready(DownloadFailure(E_OUTOFMEMORY, id));
        }
        downloads_[id] = item;
    }
    std::u16string path = state.fullPath.empty() ? state.suggestedFileName : state.fullPath;
    std::weak_ptr<TestPage> weakPage = weak_from_this();
    return Raise<DownloadOutcome>(
        [item, id, path = std::move(path), weakPage](ICefBrowserCB* callback,
                                                     ICefBrowserRenderCB*) {
            DownloadOutcome outcome;
            outcome.id = id;
            if (callback == nullptr) {
                return outcome;
            }
            OwnedBstr target(path);
            outcome.status = callback->OnDownloadBegin(item.Get(), target.InOut(), &outcome.flag);
            outcome.path = TextOf(target.Get());
            if (outcome.status == S_FALSE) {
                if (auto page = weakPage.lock()) {
                    page->ForgetDownload(id);
                }
            }
            return outcome;
        },
        DownloadFailure(E_UNEXPECTED, id));
}

std::future<DownloadOutcome> TestPage::UpdateDownload(UINT id, DownloadState state) {
    ComPtr<ICefDownloadItem> item;
    {
        std::lock_guard<std::mutex> hold(lock_);
        auto found = downloads_.find(id);
        if (found == downloads_.end()) {
            return Ready(DownloadFailure(E_INVALIDARG, id));
        }
        item = found->second;
        if (state.complete || state.canceled) {
            downloads_.erase(found);
        }
    }
    UpdateDownloadItem(item.Get(), state);
    std::weak_ptr<TestPage> weakPage = weak_from_this();
    return Raise<DownloadOutcome>(
        [item, id, state, weakPage](ICefBrowserCB* callback, ICefBrowserRenderCB*) {
            DownloadOutcome outcome;
            outcome.id = id;
            if (callback == nullptr) {
                return outcome;
            }
            outcome.status = callback->OnDownloadUpdate(item.Get(), 0, &outcome.flag);
            // An answer of 1 asks the component to cancel the download.
            outcome.canceled = outcome.status == S_FALSE;
            if (outcome.canceled) {
                DownloadState canceled = state;
                canceled.canceled = true;
                canceled.inProgress = false;
                UpdateDownloadItem(item.Get(), canceled);
                if (auto page = weakPage.lock()) {
                    page->ForgetDownload(id);
                }
            }
            return outcome;
        },
        DownloadFailure(E_UNEXPECTED, id));
}

void TestPage::ForgetDownload(UINT id) {
    std::lock_guard<std::mutex> hold(lock_);
    downloads_.erase(id);
}

std::future<HRESULT> TestPage::SetCursor(HCURSOR cursor) {
    return RaiseWithCallback(
        [cursor](ICefBrowserCB* callback) { return callback->OnSetCursor(0, cursor); });
}

std::future<HRESULT> TestPage::ShowStatus(std::u16string text) {
    return RaiseWithCallback([text = std::move(text)](ICefBrowserCB* callback) {
        OwnedBstr status(text);
        return callback->OnStatusMessage(status.Get());
    });
}

std::future<HRESULT> TestPage::LogToConsole(std::u16string message, LONG line) {
    std::u16string url;
    {
        std::lock_guard<std::mutex> hold(lock_);
        url = loadingUrl_;
    }
    return RaiseWithCallback(
        [message = std::move(message), url = std::move(url), line](ICefBrowserCB* callback) {
            OwnedBstr text(message);
            OwnedBstr source(url);
            return callback->OnConsoleMessage(text.Get(), source.Get(), line);
        });
}

std::future<HRESULT> TestPage::PressKey(UINT message, WPARAM key) {
    return RaiseWithCallback(
        [message, key](ICefBrowserCB* callback) { return callback->OnKeyEvent(message, key, 0); });
}

std::future<HRESULT> TestPage::EndRenderProcess(LONG status) {
    return RaiseWithCallback(
        [status](ICefBrowserCB* callback) { return callback->OnRenderProcessGone(status); });
}

std::future<HRESULT> TestPage::StopAnswering() {
    return RaiseWithCallback(
        [](ICefBrowserCB* callback) { return callback->OnPageUnresponsive(); });
}

std::future<HRESULT> TestPage::DeliverFrame(LONG width, LONG height, std::vector<BYTE> pixels) {
    if (width < 0 || height < 0 ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return Ready<HRESULT>(E_INVALIDARG);
    }
    return Raise<HRESULT>(
        [width, height, pixels = std::move(pixels)](ICefBrowserCB*, ICefBrowserRenderCB* render) {
            return render != nullptr ? render->OnPaint(pixels.data(), width, height) : E_UNEXPECTED;
        },
        E_UNEXPECTED);
}

std::future<HRESULT> TestPage::DeliverBackgroundFrame() {
    std::weak_ptr<BrowserCore> weak = Browser();
    return Raise<HRESULT>(
        [weak](ICefBrowserCB*, ICefBrowserRenderCB* render) -> HRESULT {
            std::shared_ptr<BrowserCore> browser = weak.lock();
            if (render == nullptr || browser == nullptr) {
                return E_UNEXPECTED;
            }
            LONG width, height;
            DWORD color;
            {
                std::lock_guard<std::mutex> hold(browser->lock);
                width = browser->record.width;
                height = browser->record.height;
                color = browser->record.backgroundColor;
            }
            if (width == 0 || height == 0) {
                return S_FALSE;
            }
            return render->OnPaint(SolidFrame(width, height, color).data(), width, height);
        },
        E_UNEXPECTED);
}

std::future<HRESULT> TestPage::DeliverAcceleratedFrame(HANDLE sharedHandle, LONG width,
                                                       LONG height) {
    if (!SharedTextures().Contains(sharedHandle)) {
        return Ready<HRESULT>(E_HANDLE);
    }
    return Raise<HRESULT>(
        [=](ICefBrowserCB*, ICefBrowserRenderCB* render) {
            return render != nullptr ? render->OnAcceleratedPaint(sharedHandle, 0, width, height)
                                     : E_UNEXPECTED;
        },
        E_UNEXPECTED);
}

}  // namespace browser_testing
