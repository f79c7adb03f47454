#include "engines/browser/chromium/chromium_page.h"

#include <chrono>
#include <cmath>
#include <future>
#include <utility>

#include "common/util/debug_log.h"
#include "engines/browser/browser_hooks.h"
#include "engines/browser/chromium/chromium_browser.h"
#include "engines/browser/chromium/devtools_message.h"
#include "engines/browser/chromium/page_address.h"
#include "engines/browser/chromium/page_call_bridge.h"
#include "engines/browser/chromium/windows_input.h"
#include "engines/browser/owned_bstr.h"
#include "platform/text/convert.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/window_surface.h"

namespace haldor::chromium {

namespace {

// Console lines of one page written to the log when the host leaves them to the component;
// after that a page's chatter is dropped.
constexpr unsigned kMaxConsoleLinesLogged = 200;
constexpr std::size_t kMaxConsoleLineLength = 500;
// How long a new page may take to answer its set-up, in real milliseconds.
constexpr unsigned kSetUpMs = 20000;

// The network error a failed navigation names, as the number the host is told.
LONG LoadErrorCode(const std::string& errorText) {
    static const std::pair<const char*, LONG> kCodes[] = {
        {"net::ERR_ABORTED", -3},
        {"net::ERR_FILE_NOT_FOUND", -6},
        {"net::ERR_TIMED_OUT", -7},
        {"net::ERR_ACCESS_DENIED", -10},
        {"net::ERR_CONNECTION_REFUSED", -102},
        {"net::ERR_NAME_NOT_RESOLVED", -105},
        {"net::ERR_INTERNET_DISCONNECTED", -106},
        {"net::ERR_ADDRESS_UNREACHABLE", -109},
        {"net::ERR_INVALID_URL", -300},
        {"net::ERR_UNKNOWN_URL_SCHEME", -302},
    };
    for (const auto& [text, code] : kCodes) {
        if (errorText == text) {
            return code;
        }
    }
    return -2;  // a failure the host is not told more of
}

// How the renderer ended, as the number the host is told: abnormal end 0, killed 1, crashed 2,
// out of memory 3.
LONG RendererEndCode(const std::string& status) {
    if (status == "killed") {
        return 1;
    }
    if (status == "crashed") {
        return 2;
    }
    if (status == "oom") {
        return 3;
    }
    return 0;
}

nlohmann::json BackgroundColor(const BrowserSettings& settings) {
    if (settings.transparent) {
        return {{"r", 0}, {"g", 0}, {"b", 0}, {"a", 0}};
    }
    const DWORD argb = settings.backgroundColor;
    return {{"r", (argb >> 16) & 0xFF}, {"g", (argb >> 8) & 0xFF}, {"b", argb & 0xFF}, {"a", 1}};
}

}  // namespace

ChromiumPage::ChromiumPage(std::shared_ptr<BrowserProcess> process)
    : process_(std::move(process)), host_(Hooks().liveObjects) {
    capture_ =
        std::make_shared<PageFrames>(*process_, Hooks().liveObjects, [this] { Unresponsive(); });
    downloads_ =
        std::make_unique<PageDownloads>(process_->Connection(), process_->DownloadFolder());
}

ChromiumPage::~ChromiumPage() {
    Close();
}

void ChromiumPage::TakeOpenedTarget(BrowserProcess::PageTarget target) {
    std::lock_guard hold(lock_);
    target_ = std::move(target);
}

bool ChromiumPage::Created() const {
    std::lock_guard hold(lock_);
    return created_;
}

HRESULT ChromiumPage::Create(const BrowserSettings& settings, HWND window) {
    bool opened;
    {
        std::lock_guard hold(lock_);
        if (created_ || closed_) {
            return E_UNEXPECTED;
        }
        opened = !target_.targetId.empty();
    }
    if (!opened) {
        std::string failure;
        std::optional<BrowserProcess::PageTarget> made = process_->CreatePage(
            std::max<LONG>(settings.width, 1), std::max<LONG>(settings.height, 1),
            settings.privateContext, &failure);
        if (!made) {
            WriteDebugLogF(u"browser: no page for a new browser: %S", failure.c_str());
            return E_FAIL;
        }
        std::lock_guard hold(lock_);
        target_ = std::move(*made);
    }
    std::string sessionId;
    {
        std::lock_guard hold(lock_);
        settings_ = settings;
        window_ = window;
        created_ = true;
        sessionId = target_.sessionId;
        frames_[target_.targetId] = Frame{{}, {}, {}, nextFrameNumber_++, 0, {}};
    }
    process_->Register(target_.targetId, weak_from_this());
    SetUpSession(sessionId);
    capture_->SetPainter([weak = weak_from_this()](const BYTE* pixels, LONG width, LONG height) {
        auto self = weak.lock();
        return self ? (self->Painted(pixels, width, height), S_OK) : E_UNEXPECTED;
    });
    bool hidden;
    {
        std::lock_guard hold(lock_);
        hidden = hidden_;
    }
    capture_->Run(hidden ? 0 : settings.frameRate);
    return S_OK;
}

void ChromiumPage::SetUpSession(const std::string& sessionId) {
    process_->Connection().Listen(sessionId, weak_from_this());
    BrowserSettings settings;
    ComPtr<ICefBrowserCB> callback;
    {
        std::lock_guard hold(lock_);
        settings = settings_;
        callback = callback_;
    }
    std::vector<std::future<DevToolsReply>> replies;
    const auto sendAndKeep = [&](std::string_view method, nlohmann::json params) {
        auto promise = std::make_shared<std::promise<DevToolsReply>>();
        replies.push_back(promise->get_future());
        Send(method, std::move(params),
             [promise](DevToolsReply reply) { promise->set_value(std::move(reply)); });
    };
    sendAndKeep("Page.enable", nlohmann::json::object());
    sendAndKeep("Runtime.enable", nlohmann::json::object());
    sendAndKeep("Fetch.enable",
                {{"patterns",
                  nlohmann::json::array({{{"urlPattern", "*"}, {"requestStage", "Request"}}})}});
    sendAndKeep("Emulation.setDefaultBackgroundColorOverride",
                {{"color", BackgroundColor(settings)}});
    sendAndKeep("Runtime.addBinding", {{"name", kTitleBinding}});
    // A window a page opened is held before its first document: the host's functions are in
    // before that document runs. A host that gives its callback only later has its functions
    // put in at its first load.
    PutInFunctions(callback.Get());
    ApplyViewSize();
    sendAndKeep("Runtime.runIfWaitingForDebugger", nlohmann::json::object());
    // The page's domains answer once it runs; until then a load would go unheard.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSetUpMs);
    for (std::future<DevToolsReply>& reply : replies) {
        if (reply.wait_until(deadline) != std::future_status::ready) {
            WriteDebugLog("browser: a new page did not answer its set-up in time");
            break;
        }
    }
    capture_->SetSession(sessionId);
}

void ChromiumPage::ApplyViewSize() {
    LONG width, height;
    float zoom;
    {
        std::lock_guard hold(lock_);
        width = std::max<LONG>(settings_.width, 1);
        height = std::max<LONG>(settings_.height, 1);
        zoom = zoom_;
    }
    // The page is laid out at its size over the zoom and painted at its size.
    Send("Emulation.setDeviceMetricsOverride",
         {{"width", static_cast<int>(std::lround(width / zoom))},
          {"height", static_cast<int>(std::lround(height / zoom))},
          {"deviceScaleFactor", zoom},
          {"mobile", false}});
    capture_->Wake();
}

void ChromiumPage::SetCallback(ComPtr<ICefBrowserCB> callback) {
    std::lock_guard hold(lock_);
    callback_ = std::move(callback);
}

void ChromiumPage::SetRenderCallback(ComPtr<ICefBrowserRenderCB> callback) {
    std::lock_guard hold(lock_);
    render_ = std::move(callback);
}

std::string ChromiumPage::Session() const {
    std::lock_guard hold(lock_);
    return target_.sessionId;
}

void ChromiumPage::Send(std::string_view method, nlohmann::json params, ReplyHandler handler) {
    process_->Connection().Send(method, std::move(params), Session(), std::move(handler));
}

void ChromiumPage::TellHost(HostCall call) {
    std::weak_ptr<ChromiumPage> weak = weak_from_this();
    host_.Post([weak, call = std::move(call)] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        ComPtr<ICefBrowserCB> callback;
        {
            std::lock_guard hold(self->lock_);
            if (self->closed_) {
                return;
            }
            callback = self->callback_;
        }
        call(callback.Get());
    });
}

void ChromiumPage::Navigate(const std::u16string& url) {
    {
        std::lock_guard hold(lock_);
        loadedAddress_.clear();
        loadedText_.clear();
    }
    LoadAddress(url);
}

void ChromiumPage::LoadString(const std::u16string& baseUrl, const std::u16string& text) {
    {
        std::lock_guard hold(lock_);
        loadedAddress_ = std::string(WithoutFragment(BrowserAddressOf(baseUrl)));
        loadedText_ = Utf16ToUtf8(text);
    }
    LoadAddress(baseUrl);
}

void ChromiumPage::PutInFunctions(ICefBrowserCB* callback) {
    OwnedBstr names;
    std::u16string list;
    if (callback != nullptr && callback->GetFunctionNames(names.Receive()) == S_OK) {
        list = TextOf(names.Get());
    }
    std::string previous;
    {
        std::lock_guard hold(lock_);
        previous = std::exchange(functionsScriptId_, {});
    }
    if (!previous.empty()) {
        Send("Page.removeScriptToEvaluateOnNewDocument", {{"identifier", previous}});
    }
    Send("Page.addScriptToEvaluateOnNewDocument", {{"source", PageFunctionsScript(list)}},
         [weak = weak_from_this()](DevToolsReply reply) {
             if (auto self = weak.lock(); self && reply.ok) {
                 std::lock_guard hold(self->lock_);
                 self->functionsScriptId_ = JsonText(reply.result, "identifier");
             }
         });
}

void ChromiumPage::LoadAddress(const std::u16string& url) {
    const std::string address = BrowserAddressOf(url);
    // On the page's thread, after what came before: the host's functions are asked for at every
    // load, and are in before the new document's first script.
    TellHost([this, address](ICefBrowserCB* callback) {
        PutInFunctions(callback);
        Send("Page.navigate", {{"url", address}},
             [weak = weak_from_this(), address](DevToolsReply reply) {
                 auto self = weak.lock();
                 const std::string error =
                     reply.ok ? JsonText(reply.result, "errorText") : reply.error;
                 if (!self || error.empty()) {
                     return;
                 }
                 self->TellHost([address, error](ICefBrowserCB* callback) {
                     if (callback == nullptr) {
                         return;
                     }
                     OwnedBstr url(Utf8ToUtf16(address));
                     OwnedBstr text(Utf8ToUtf16(error));
                     callback->OnLoadError(url.Get(), LoadErrorCode(error), url.Get(), text.Get());
                 });
             });
        capture_->Wake();
    });
}

void ChromiumPage::Resize(LONG width, LONG height) {
    {
        std::lock_guard hold(lock_);
        settings_.width = width;
        settings_.height = height;
    }
    ApplyViewSize();
}

void ChromiumPage::Input(UINT message, WPARAM wParam, LPARAM lParam) {
    std::vector<DevToolsInput> events;
    {
        std::lock_guard hold(lock_);
        events = InputEventsOf(message, wParam, lParam, inputState_);
    }
    for (DevToolsInput& event : events) {
        Send(event.method, std::move(event.params));
    }
    capture_->Wake();
}

void ChromiumPage::WindowInput(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool key = message >= WM_KEYFIRST && message <= WM_KEYLAST;
    // On the page's thread, so that keys and the pointer reach the page in the order they came.
    TellHost([this, key, message, wParam, lParam](ICefBrowserCB* callback) {
        if (key && callback != nullptr && callback->OnKeyEvent(message, wParam, lParam) == S_OK) {
            return;  // the host took it
        }
        Input(message, wParam, lParam);
    });
}

bool ChromiumPage::RunScript(const std::u16string& script, const std::u16string& frame) {
    nlohmann::json params = {{"expression", Utf16ToUtf8(script)}, {"awaitPromise", false}};
    {
        std::lock_guard hold(lock_);
        bool found = frame.empty();
        for (const auto& [id, known] : frames_) {
            if (frame.empty() ? known.parentId.empty() : NameOf(known) == frame) {
                found = true;
                if (known.contextId != 0) {
                    params["contextId"] = known.contextId;
                }
                break;
            }
        }
        if (!found) {
            return false;
        }
    }
    Send("Runtime.evaluate", std::move(params));
    capture_->Wake();
    return true;
}

DWORD ChromiumPage::RenderProcessId() const {
    std::lock_guard hold(lock_);
    return static_cast<DWORD>(renderer_);
}

void ChromiumPage::SetZoom(float zoom) {
    {
        std::lock_guard hold(lock_);
        zoom_ = zoom;
    }
    ApplyViewSize();
}

float ChromiumPage::Zoom() const {
    std::lock_guard hold(lock_);
    return zoom_;
}

void ChromiumPage::SetHidden(bool hidden) {
    UINT rate;
    {
        std::lock_guard hold(lock_);
        hidden_ = hidden;
        rate = created_ && !hidden ? settings_.frameRate : 0;
    }
    capture_->Run(rate);
}

void ChromiumPage::SendProcessMessage(const std::u16string& name, const std::u16string& subName,
                                      const std::vector<std::u16string>& arguments) {
    // The page hears it as an event of its window named after the message.
    nlohmann::json detail = {{"name", Utf16ToUtf8(subName)},
                             {"arguments", nlohmann::json::array()}};
    for (const std::u16string& argument : arguments) {
        detail["arguments"].push_back(Utf16ToUtf8(argument));
    }
    const std::string script = "window.dispatchEvent(new CustomEvent(" +
                               nlohmann::json(Utf16ToUtf8(name)).dump() +
                               ", {detail: " + detail.dump() + "}));";
    Send("Runtime.evaluate", {{"expression", script}});
    capture_->Wake();
}

HWND ChromiumPage::Window() const {
    std::lock_guard hold(lock_);
    return window_;
}

unsigned ChromiumPage::FramesDelivered() const {
    return capture_->Delivered();
}

void ChromiumPage::Close() {
    BrowserProcess::PageTarget target;
    {
        std::lock_guard hold(lock_);
        if (closed_) {
            return;
        }
        closed_ = true;
        target = target_;
    }
    capture_->Stop();
    host_.Stop();
    downloads_->CancelAll();
    if (!target.sessionId.empty()) {
        process_->Connection().StopListening(target.sessionId);
    }
    if (!target.targetId.empty()) {
        process_->ClosePage(target);
    }
    ComPtr<ICefBrowserCB> callback;
    ComPtr<ICefBrowserRenderCB> render;
    {
        std::lock_guard hold(lock_);
        callback = std::move(callback_);
        render = std::move(render_);
    }
}

bool ChromiumPage::HasFrame(const std::string& frameId) {
    std::lock_guard hold(lock_);
    return frames_.count(frameId) != 0;
}

void ChromiumPage::OnConnectionLost() {
    RendererEnded("the browser ended");
}

void ChromiumPage::OnDevToolsEvent(const std::string& method, nlohmann::json params) {
    if (method == "Fetch.requestPaused") {
        // Answered on the page's thread: a page call waits there for the host.
        auto shared = std::make_shared<nlohmann::json>(std::move(params));
        std::weak_ptr<ChromiumPage> weak = weak_from_this();
        host_.Post([weak, shared] {
            if (auto self = weak.lock()) {
                self->RequestPaused(*shared);
            }
        });
        return;
    }
    HandleEvent(method, params);
}

void ChromiumPage::OnTargetEvent(const std::string& method, const nlohmann::json& params) {
    if (method == "Target.targetCrashed") {
        RendererEnded(JsonText(params, "status"));
    } else if (method == "Target.attachedToTarget") {
        WindowOpened(params);
    } else if (method == "Browser.downloadWillBegin" || method == "Browser.downloadProgress") {
        TellHost([this, method, params](ICefBrowserCB* callback) {
            if (method == "Browser.downloadWillBegin") {
                downloads_->Began(params, callback);
            } else {
                downloads_->Progressed(params, callback);
            }
        });
    }
}

void ChromiumPage::HandleEvent(const std::string& method, const nlohmann::json& params) {
    const std::string frameId = JsonText(params, "frameId");
    if (method == "Page.frameAttached") {
        std::lock_guard hold(lock_);
        frames_[frameId] =
            Frame{JsonText(params, "parentFrameId"), {}, {}, nextFrameNumber_++, 0, {}};
    } else if (method == "Page.frameDetached") {
        std::lock_guard hold(lock_);
        frames_.erase(frameId);
    } else if (method == "Page.frameNavigated") {
        FrameNavigated(JsonMember(params, "frame"));
    } else if (method == "Page.navigatedWithinDocument") {
        const std::u16string url = Utf8ToUtf16(JsonText(params, "url"));
        bool main;
        {
            std::lock_guard hold(lock_);
            auto& frame = frames_[frameId];
            frame.url = url;
            main = frame.parentId.empty();
            if (main) {
                url_ = url;
            }
        }
        if (main) {
            TellHost([url](ICefBrowserCB* callback) {
                if (callback != nullptr) {
                    OwnedBstr text(url);
                    callback->OnAddressChange(text.Get());
                }
            });
        }
    } else if (method == "Page.frameStartedNavigating") {
        bool main;
        {
            std::lock_guard hold(lock_);
            main = frameId == target_.targetId;
        }
        if (main && JsonText(params, "navigationType") != "sameDocument") {
            const std::u16string url = Utf8ToUtf16(JsonText(params, "url"));
            TellHost([url](ICefBrowserCB* callback) {
                if (callback != nullptr) {
                    OwnedBstr text(url);
                    callback->OnBeforeNavigation(text.Get());
                }
            });
        }
    } else if (method == "Page.loadEventFired") {
        std::u16string url;
        {
            std::lock_guard hold(lock_);
            url = url_;
        }
        capture_->Wake();
        TellHost([url](ICefBrowserCB* callback) {
            if (callback != nullptr) {
                OwnedBstr text(url);
                callback->OnLoadEnd(text.Get(), 200);
            }
        });
    } else if (method == "Page.javascriptDialogOpening") {
        // Nobody sees a dialog of a page here: it is answered as accepted, so the page goes on.
        Send("Page.handleJavaScriptDialog",
             {{"accept", true}, {"promptText", JsonText(params, "defaultPrompt")}});
    } else if (method == "Page.windowOpen") {
        std::lock_guard hold(lock_);
        windowsOpening_.emplace_back(Utf8ToUtf16(JsonText(params, "url")),
                                     Utf8ToUtf16(JsonText(params, "windowName")));
    } else if (method == "Runtime.executionContextCreated") {
        ContextCreated(JsonMember(params, "context"));
    } else if (method == "Runtime.executionContextDestroyed") {
        std::lock_guard hold(lock_);
        const auto gone = JsonMember(params, "executionContextId");
        for (auto& [id, frame] : frames_) {
            if (gone.is_number_integer() && frame.contextId == gone.get<long long>()) {
                frame.contextId = 0;
                frame.origin.clear();
            }
        }
    } else if (method == "Runtime.executionContextsCleared") {
        std::lock_guard hold(lock_);
        for (auto& [id, frame] : frames_) {
            frame.contextId = 0;
            frame.origin.clear();
        }
    } else if (method == "Runtime.bindingCalled") {
        TitleReported(params);
    } else if (method == "Runtime.consoleAPICalled" || method == "Runtime.exceptionThrown") {
        ConsoleMessage(method, params);
    }
}

void ChromiumPage::FrameNavigated(const nlohmann::json& frame) {
    const std::string id = JsonText(frame, "id");
    const std::u16string url = Utf8ToUtf16(JsonText(frame, "url") + JsonText(frame, "urlFragment"));
    bool main;
    {
        std::lock_guard hold(lock_);
        Frame& known = frames_[id];
        if (known.number == 0) {
            known.number = nextFrameNumber_++;
        }
        known.parentId = JsonText(frame, "parentId");
        known.name = Utf8ToUtf16(JsonText(frame, "name"));
        known.url = url;
        main = known.parentId.empty();
        if (main) {
            url_ = url;
            title_.clear();
            // A new document has only the frames it makes.
            for (auto it = frames_.begin(); it != frames_.end();) {
                it = it->first != id && !it->second.parentId.empty() ? frames_.erase(it)
                                                                     : std::next(it);
            }
        }
    }
    if (!main) {
        return;
    }
    capture_->DocumentShown();
    FindRenderer();
    TellHost([url](ICefBrowserCB* callback) {
        if (callback != nullptr) {
            OwnedBstr text(url);
            callback->OnAddressChange(text.Get());
            callback->OnLoadStart(text.Get());
        }
    });
}

void ChromiumPage::TitleReported(const nlohmann::json& params) {
    const auto context = params.find("executionContextId");
    if (JsonText(params, "name") != kTitleBinding || context == params.end() ||
        !context->is_number_integer()) {
        return;
    }
    const std::u16string title = Utf8ToUtf16(JsonText(params, "payload"));
    {
        std::lock_guard hold(lock_);
        // Only the main document's own script world tells the page's title.
        const auto main = frames_.find(target_.targetId);
        if (main == frames_.end() || main->second.contextId != context->get<long long>() ||
            title == title_) {
            return;
        }
        title_ = title;
    }
    TellHost([title](ICefBrowserCB* callback) {
        if (callback != nullptr) {
            OwnedBstr text(title);
            callback->OnTitleChange(text.Get());
        }
    });
}

void ChromiumPage::ContextCreated(const nlohmann::json& context) {
    const nlohmann::json& aux = JsonMember(context, "auxData");
    const auto isDefault = aux.find("isDefault");
    const auto id = context.find("id");
    if (isDefault == aux.end() || !isDefault->is_boolean() || !isDefault->get<bool>() ||
        id == context.end() || !id->is_number_integer()) {
        return;
    }
    const std::string frameId = JsonText(aux, "frameId");
    std::u16string name;
    {
        std::lock_guard hold(lock_);
        const auto found = frames_.find(frameId);
        if (found == frames_.end()) {
            return;
        }
        found->second.contextId = id->get<long long>();
        found->second.origin = JsonText(context, "origin");
        name = NameOf(found->second);
    }
    TellHost([name](ICefBrowserCB* callback) {
        if (callback != nullptr) {
            OwnedBstr frame(name);
            callback->OnScriptContextCreated(frame.Get());
        }
    });
}

void ChromiumPage::ConsoleMessage(const std::string& method, const nlohmann::json& params) {
    std::string text;
    std::string source;
    LONG line = 0;
    if (method == "Runtime.consoleAPICalled") {
        const nlohmann::json& args = JsonMember(params, "args");
        for (const nlohmann::json& argument : args.is_array() ? args : nlohmann::json::array()) {
            if (!text.empty()) {
                text += ' ';
            }
            const auto value = argument.find("value");
            text += value != argument.end()
                        ? (value->is_string() ? value->get<std::string>() : value->dump())
                        : JsonText(argument, "description");
        }
        const nlohmann::json& frames = JsonMember(JsonMember(params, "stackTrace"), "callFrames");
        if (frames.is_array() && !frames.empty()) {
            source = JsonText(frames[0], "url");
            const auto number = frames[0].find("lineNumber");
            line = number != frames[0].end() && number->is_number_integer()
                       ? number->get<LONG>() + 1
                       : 0;
        }
    } else {
        const nlohmann::json& details = JsonMember(params, "exceptionDetails");
        text = JsonText(JsonMember(details, "exception"), "description");
        if (text.empty()) {
            text = JsonText(details, "text");
        }
        source = JsonText(details, "url");
        const auto number = details.find("lineNumber");
        line = number != details.end() && number->is_number_integer() ? number->get<LONG>() + 1 : 0;
    }
    if (text.size() > kMaxConsoleLineLength) {
        text.resize(kMaxConsoleLineLength);
    }
    TellHost([this, text, source, line](ICefBrowserCB* callback) {
        OwnedBstr message(Utf8ToUtf16(text));
        OwnedBstr url(Utf8ToUtf16(source));
        if (callback != nullptr &&
            callback->OnConsoleMessage(message.Get(), url.Get(), line) != S_FALSE) {
            return;
        }
        if (consoleLinesLogged_ < kMaxConsoleLinesLogged) {
            ++consoleLinesLogged_;
            WriteDebugLogF(u"page console: %S (%S:%d)", text.c_str(), source.c_str(),
                           static_cast<int>(line));
        }
    });
}

void ChromiumPage::RendererEnded(const std::string& status) {
    std::u16string url;
    {
        std::lock_guard hold(lock_);
        url = url_;
        renderer_ = 0;
    }
    capture_->RendererEnded();
    WriteDebugLogF(
        u"browser: the page at %s lost its renderer (%S); it shows again when it is "
        u"loaded again",
        url.c_str(), status.c_str());
    TellHost([url, status](ICefBrowserCB* callback) {
        if (callback == nullptr) {
            return;
        }
        callback->OnRenderProcessGone(RendererEndCode(status));
        OwnedBstr address(url);
        OwnedBstr text(u"the page's process ended");
        callback->OnLoadError(address.Get(), -2, address.Get(), text.Get());
    });
}

void ChromiumPage::Unresponsive() {
    std::u16string url;
    BrowserProcess::PageTarget hung;
    {
        std::lock_guard hold(lock_);
        url = url_;
        hung = target_;
    }
    WriteDebugLogF(u"browser: the page at %s stopped answering; its renderer is ended",
                   url.c_str());
    TellHost([this, url, hung](ICefBrowserCB* callback) {
        if (callback != nullptr) {
            callback->OnPageUnresponsive();
            OwnedBstr address(url);
            OwnedBstr text(u"the page stopped answering");
            callback->OnLoadError(address.Get(), -7, address.Get(), text.Get());
        }
        // Closing the page ends its renderer, which nothing else ends while its script runs; a
        // fresh page takes its place, so that the next load shows again.
        BrowserSettings settings;
        {
            std::lock_guard hold(lock_);
            settings = settings_;
        }
        process_->Connection().StopListening(hung.sessionId);
        process_->ClosePage(hung);
        std::string failure;
        std::optional<BrowserProcess::PageTarget> fresh = process_->CreatePage(
            std::max<LONG>(settings.width, 1), std::max<LONG>(settings.height, 1),
            settings.privateContext, &failure);
        if (!fresh) {
            capture_->SetSession({});
            return;
        }
        {
            std::lock_guard hold(lock_);
            target_ = *fresh;
            frames_.clear();
            frames_[target_.targetId] = Frame{{}, {}, {}, nextFrameNumber_++, 0, {}};
            renderer_ = 0;
        }
        process_->Register(fresh->targetId, weak_from_this());
        SetUpSession(fresh->sessionId);
    });
}

void ChromiumPage::FindRenderer() {
    std::string targetId;
    {
        std::lock_guard hold(lock_);
        targetId = target_.targetId;
    }
    process_->FindRenderer(targetId, [weak = weak_from_this()](pid_t renderer) {
        if (auto self = weak.lock()) {
            std::lock_guard hold(self->lock_);
            self->renderer_ = renderer;
        }
    });
}

void ChromiumPage::WindowOpened(const nlohmann::json& params) {
    const nlohmann::json& info = JsonMember(params, "targetInfo");
    BrowserProcess::PageTarget target{JsonText(info, "targetId"), JsonText(params, "sessionId"),
                                      JsonText(info, "browserContextId")};
    // Only a page's own context is its to close; the shared one stays.
    {
        std::lock_guard hold(lock_);
        if (target.browserContextId != target_.browserContextId ||
            target_.browserContextId.empty()) {
            target.browserContextId.clear();
        }
    }
    const std::string openerFrame = JsonText(info, "openerFrameId");
    std::u16string url = Utf8ToUtf16(JsonText(info, "url"));
    std::u16string name;
    {
        std::lock_guard hold(lock_);
        if (!windowsOpening_.empty()) {
            url = windowsOpening_.front().first;
            name = windowsOpening_.front().second;
            windowsOpening_.pop_front();
        }
    }
    const std::u16string openerName = FrameName(openerFrame);
    auto opened = std::make_shared<ChromiumPage>(process_);
    opened->TakeOpenedTarget(target);
    ComPtr<ICefBrowser> browser = MakeChromiumBrowser(opened);
    TellHost([browser, opened, url, name, openerName](ICefBrowserCB* callback) {
        HRESULT adopted = S_FALSE;
        if (callback != nullptr && browser) {
            OwnedBstr address(url);
            OwnedBstr window(name);
            OwnedBstr opener(openerName);
            adopted =
                callback->OnNewWindow(address.Get(), browser.Get(), window.Get(), 0, opener.Get());
        }
        if (adopted != S_OK && !opened->Created()) {
            // Nobody shows it: the window closes.
            opened->Close();
        }
    });
}

std::u16string ChromiumPage::FrameName(const std::string& frameId) const {
    std::lock_guard hold(lock_);
    const auto found = frames_.find(frameId);
    return found != frames_.end() ? NameOf(found->second) : std::u16string();
}

std::u16string ChromiumPage::NameOf(const Frame& frame) {
    if (frame.parentId.empty() || !frame.name.empty()) {
        return frame.name;
    }
    return u"<!--frame" + Utf8ToUtf16(std::to_string(frame.number)) + u"-->";
}

void ChromiumPage::Painted(const BYTE* pixels, LONG width, LONG height) {
    ComPtr<ICefBrowserRenderCB> render;
    HWND window;
    {
        std::lock_guard hold(lock_);
        render = render_;
        window = window_;
    }
    if (render) {
        render->OnPaint(pixels, width, height);
    } else if (window != nullptr) {
        // A page in a window is opaque, so its pixels are the window's as they are.
        PresentToWindowSurface(window, pixels, width, height, width * 4);
    }
}

}  // namespace haldor::chromium
