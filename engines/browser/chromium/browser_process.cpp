#include "engines/browser/chromium/browser_process.h"

#include <chrono>
#include <set>
#include <utility>

#include "common/util/debug_log.h"
#include "engines/browser/chromium/browser_switches.h"
#include "engines/browser/chromium/devtools_message.h"
#include "platform/clock/clock.h"
#include "platform/environment/environment_variables.h"
#include "platform/files/file_exists.h"
#include "platform/files/temporary_folder.h"
#include "platform/kernel/process_token.h"
#include "platform/kernel/runtime_folder.h"
#include "platform/kernel/threads.h"
#include "platform/module/piped_child.h"
#include "platform/text/convert.h"

namespace haldor::chromium {

namespace {

// A first start on a busy machine reads a large program and its resources.
constexpr unsigned kStartAnswerMs = 60000;
constexpr unsigned kCommandAnswerMs = 20000;
// How long a frame request may stay unanswered before the next one goes anyway.
constexpr ULONGLONG kFrameAnswerMs = 10000;

constexpr char kProfilePrefix[] = "browser-profile-";

// The packaged program itself, not the script beside it that would stand between the program
// and the signal that ends it with this one.
constexpr const char16_t* kPackagedBrowsers[] = {
    u"/usr/lib/chromium/chromium-headless-shell",
    u"/usr/bin/chromium-headless-shell",
};

std::mutex& SharedLock() {
    static std::mutex* lock = new std::mutex();
    return *lock;
}

std::weak_ptr<BrowserProcess>& SharedProcess() {
    static auto* process = new std::weak_ptr<BrowserProcess>();
    return *process;
}

std::u16string EnvironmentText(const char16_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) {
        return {};
    }
    std::u16string value(size, u'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    value.resize(length < size ? length : 0);
    return value;
}

// "HeadlessChrome/156.0.8078.149" -> "Chrome/156.0.8078.149".
std::u16string VersionTextOf(const std::string& product) {
    const std::size_t slash = product.find('/');
    return u"Chrome" + Utf8ToUtf16(slash == std::string::npos ? "/0.0.0.0" : product.substr(slash));
}

}  // namespace

std::string InstalledBrowserPath() {
    const std::u16string chosen = EnvironmentText(u"HALDOR_BROWSER");
    if (chosen == u"scripted") {
        return {};
    }
    if (!chosen.empty()) {
        return files::FileExists(chosen) ? Utf16ToUtf8(chosen) : std::string();
    }
    for (const char16_t* path : kPackagedBrowsers) {
        if (files::FileExists(path)) {
            return Utf16ToUtf8(path);
        }
    }
    return {};
}

std::shared_ptr<BrowserProcess> BrowserProcess::Shared(const BrowserProcessOptions& options,
                                                       std::string* failure) {
    std::lock_guard hold(SharedLock());
    if (std::shared_ptr<BrowserProcess> running = SharedProcess().lock();
        running && running->Running()) {
        return running;
    }
    std::shared_ptr<BrowserProcess> started(new BrowserProcess());
    if (!started->Start(options, failure)) {
        return nullptr;
    }
    SharedProcess() = started;
    return started;
}

bool BrowserProcess::Start(const BrowserProcessOptions& options, std::string* failure) {
    const std::string executable =
        options.executable.empty() ? InstalledBrowserPath() : options.executable;
    if (executable.empty()) {
        *failure = "no headless Chromium is installed (chromium-headless-shell)";
        return false;
    }
    kernel::RuntimeFolder runtime;
    if (const DWORD error = kernel::RuntimeFolder::Open(&runtime); error != ERROR_SUCCESS) {
        *failure = "the runtime folder cannot be used for the browser's profile";
        return false;
    }
    // Profiles of programs that were killed before they could remove theirs.
    files::RemoveFoldersOfEndedProcesses(runtime.path(), kProfilePrefix);
    profile_ = std::make_unique<files::TemporaryFolder>(
        runtime.path(), kProfilePrefix + std::to_string(GetCurrentProcessId()) + "-");
    if (FAILED(profile_->Made())) {
        *failure = "the browser's profile folder cannot be made";
        return false;
    }
    downloadFolder_ = profile_->path() + "/downloads";
    // The sandbox needs an unprivileged user: a browser run as root refuses to start with it.
    const bool root = IsProcessAdministrator() != FALSE;
    BrowserProcessOptions chosen = options;
    chosen.executable = executable;
    if (!Launch(chosen, !root, failure)) {
        if (root) {
            return false;
        }
        // A machine without user namespaces (or the sandbox's helper) offers no sandbox.
        WriteDebugLog("browser: the sandbox cannot run on this machine; pages run without it");
        if (!Launch(chosen, false, failure)) {
            return false;
        }
    } else if (root) {
        WriteDebugLog(
            "browser: running as root, which the browser's sandbox does not allow: pages run "
            "without it, at no more than their usual trust levels");
    }
    connection_->Listen("", weak_from_this());
    for (const auto& [method, params] :
         std::initializer_list<std::pair<const char*, nlohmann::json>>{
             // Every page, ours or opened by a page, is held before its first document until
             // its session is set up, so no document runs before the host's functions are in.
             {"Target.setAutoAttach",
              {{"autoAttach", true},
               {"waitForDebuggerOnStart", true},
               {"flatten", true},
               {"filter", nlohmann::json::array({{{"type", "page"}}})}}},
             {"Target.setDiscoverTargets",
              {{"discover", true}, {"filter", nlohmann::json::array({{{"type", "page"}}})}}},
             {"Browser.setDownloadBehavior",
              {{"behavior", "allowAndName"},
               {"downloadPath", downloadFolder_},
               {"eventsEnabled", true}}},
         }) {
        const DevToolsReply reply = connection_->Call(method, params, "", kCommandAnswerMs);
        if (!reply.ok) {
            *failure = std::string("the browser refused ") + method + ": " + reply.error;
            return false;
        }
    }
    return true;
}

bool BrowserProcess::Launch(const BrowserProcessOptions& options, bool sandbox,
                            std::string* failure) {
    connection_.reset();
    child_.reset();
    BrowserLaunch launch;
    launch.executable = options.executable;
    launch.profileFolder = profile_->path();
    launch.sandbox = sandbox;
    launch.fileAccessFromFiles = options.fileAccessFromFiles;
    launch.userAgent = options.userAgent;
    launch.extraSwitches = options.extraSwitches;
    DWORD error = 0;
    child_ =
        process_start::PipedChild::Start(BrowserArguments(launch), !options.showOutput, &error);
    if (!child_) {
        *failure = "the browser cannot be started from " + options.executable + " (error " +
                   std::to_string(error) + ")";
        return false;
    }
    connection_ = std::make_unique<DevToolsConnection>(std::move(child_->Stream()));
    const DevToolsReply version =
        connection_->Call("Browser.getVersion", nlohmann::json::object(), "", kStartAnswerMs);
    if (!version.ok) {
        *failure = "the browser did not answer: " + version.error;
        connection_->Close();
        child_->Kill();
        return false;
    }
    versionText_ = VersionTextOf(JsonText(version.result, "product"));
    WriteDebugLogF(u"browser: %S started from %S (process %u, sandbox %s)",
                   JsonText(version.result, "product").c_str(), options.executable.c_str(),
                   static_cast<unsigned>(child_->Id()), sandbox ? u"on" : u"off");
    return true;
}

BrowserProcess::~BrowserProcess() {
    End();
}

pid_t BrowserProcess::Id() const {
    return child_ ? child_->Id() : 0;
}

bool BrowserProcess::Running() const {
    std::lock_guard hold(lock_);
    return !ended_ && connection_ && connection_->Open();
}

void BrowserProcess::End() {
    {
        std::lock_guard hold(lock_);
        if (ended_) {
            return;
        }
        ended_ = true;
        attached_.notify_all();
    }
    // The browser keeps nothing: its profile is a temporary folder removed below. So it is not
    // asked to close (an orderly close takes it a second or more, and a browser that hangs never
    // answers) but ended at once with every helper it started.
    if (connection_) {
        connection_->Close();
    }
    if (child_) {
        child_->Kill();
    }
    child_.reset();  // collects it
    // The profile last: the browser wrote to it until it ended.
    profile_.reset();
}

std::optional<BrowserProcess::PageTarget> BrowserProcess::CreatePage(int width, int height,
                                                                     bool privateContext,
                                                                     std::string* failure) {
    PageTarget target;
    if (privateContext) {
        const DevToolsReply context = connection_->Call(
            "Target.createBrowserContext", {{"disposeOnDetach", true}}, "", kCommandAnswerMs);
        if (!context.ok) {
            *failure = "no browser context: " + context.error;
            return std::nullopt;
        }
        target.browserContextId = JsonText(context.result, "browserContextId");
    }
    nlohmann::json params = {{"url", "about:blank"},
                             {"width", width},
                             {"height", height},
                             {"enableBeginFrameControl", true}};
    if (!target.browserContextId.empty()) {
        params["browserContextId"] = target.browserContextId;
    }
    const DevToolsReply created =
        connection_->Call("Target.createTarget", params, "", kCommandAnswerMs);
    if (!created.ok) {
        *failure = "no page: " + created.error;
        return std::nullopt;
    }
    target.targetId = JsonText(created.result, "targetId");
    std::unique_lock hold(lock_);
    // The page was attached when it was made, usually before the answer came.
    const bool attached =
        attached_.wait_for(hold, std::chrono::milliseconds(kCommandAnswerMs),
                           [&] { return ended_ || unclaimed_.count(target.targetId) != 0; });
    if (!attached || ended_) {
        *failure = "the new page was not attached";
        return std::nullopt;
    }
    target.sessionId = std::move(unclaimed_[target.targetId]);
    unclaimed_.erase(target.targetId);
    return target;
}

void BrowserProcess::ClosePage(const PageTarget& target) {
    Unregister(target.targetId);
    {
        // A frame the page was asked for is never answered once it is closed (nor while its
        // renderer hung): the turn passes on.
        std::lock_guard hold(lock_);
        std::erase_if(frameRequests_, [&target](const FrameRequest& request) {
            return request.sessionId == target.sessionId;
        });
        if (frameAsked_ && frameSession_ == target.sessionId) {
            frameAsked_ = false;
        }
    }
    AskNextFrame();
    if (!connection_) {
        return;
    }
    connection_->Send("Target.closeTarget", {{"targetId", target.targetId}}, "");
    if (!target.browserContextId.empty()) {
        connection_->Send("Target.disposeBrowserContext",
                          {{"browserContextId", target.browserContextId}}, "");
    }
}

void BrowserProcess::Register(const std::string& targetId, std::weak_ptr<TargetListener> listener) {
    std::lock_guard hold(lock_);
    listeners_[targetId] = std::move(listener);
}

void BrowserProcess::Unregister(const std::string& targetId) {
    std::lock_guard hold(lock_);
    listeners_.erase(targetId);
    renderers_.erase(targetId);
}

void BrowserProcess::FindRenderer(const std::string& targetId, std::function<void(pid_t)> answer) {
    std::weak_ptr<BrowserProcess> weak = weak_from_this();
    connection_->Send(
        "SystemInfo.getProcessInfo", nlohmann::json::object(), "",
        [weak, targetId, answer = std::move(answer)](DevToolsReply reply) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            std::set<pid_t> running;
            const auto found = reply.result.find("processInfo");
            if (reply.ok && found != reply.result.end() && found->is_array()) {
                for (const nlohmann::json& process : *found) {
                    const auto id = process.find("id");
                    if (JsonText(process, "type") == "renderer" && id != process.end() &&
                        id->is_number_integer()) {
                        running.insert(id->get<pid_t>());
                    }
                }
            }
            pid_t renderer = 0;
            {
                std::lock_guard hold(self->lock_);
                for (const auto& [page, claimed] : self->renderers_) {
                    if (page != targetId) {
                        running.erase(claimed);
                    }
                }
                const auto had = self->renderers_.find(targetId);
                if (had != self->renderers_.end() && running.count(had->second) != 0) {
                    renderer = had->second;
                } else if (!running.empty()) {
                    renderer = *running.rbegin();
                }
                self->renderers_[targetId] = renderer;
            }
            answer(renderer);
        });
}

void BrowserProcess::BeginFrame(const std::string& sessionId, nlohmann::json params,
                                ReplyHandler handler) {
    {
        std::lock_guard hold(lock_);
        frameRequests_.push_back({sessionId, std::move(params), std::move(handler)});
    }
    AskNextFrame();
}

void BrowserProcess::AskNextFrame() {
    FrameRequest request;
    std::uint64_t number;
    {
        std::lock_guard hold(lock_);
        const ULONGLONG now = GetTickCount64();
        // A request of a page that went away meanwhile may never be answered: after a while the
        // next goes anyway.
        if (frameAsked_ && now - frameAskedAt_ >= kFrameAnswerMs) {
            frameAsked_ = false;
        }
        if (frameAsked_ || frameRequests_.empty()) {
            return;
        }
        frameAsked_ = true;
        frameAskedAt_ = now;
        number = ++frameNumber_;
        request = std::move(frameRequests_.front());
        frameRequests_.pop_front();
        frameSession_ = request.sessionId;
    }
    std::weak_ptr<BrowserProcess> weak = weak_from_this();
    connection_->Send("HeadlessExperimental.beginFrame", std::move(request.params),
                      request.sessionId,
                      [weak, number, handler = std::move(request.handler)](DevToolsReply reply) {
                          if (handler) {
                              handler(std::move(reply));
                          }
                          if (auto self = weak.lock()) {
                              {
                                  std::lock_guard hold(self->lock_);
                                  if (self->frameNumber_ == number) {
                                      self->frameAsked_ = false;
                                  }
                              }
                              self->AskNextFrame();
                          }
                      });
}

std::shared_ptr<TargetListener> BrowserProcess::ListenerOf(const std::string& targetId) {
    std::lock_guard hold(lock_);
    const auto found = listeners_.find(targetId);
    return found != listeners_.end() ? found->second.lock() : nullptr;
}

std::shared_ptr<TargetListener> BrowserProcess::ListenerOfFrame(const std::string& frameId) {
    std::vector<std::shared_ptr<TargetListener>> all;
    {
        std::lock_guard hold(lock_);
        for (const auto& [target, weak] : listeners_) {
            if (auto listener = weak.lock()) {
                all.push_back(std::move(listener));
            }
        }
    }
    for (auto& listener : all) {
        if (listener->HasFrame(frameId)) {
            return listener;
        }
    }
    return nullptr;
}

void BrowserProcess::OnDevToolsEvent(const std::string& method, nlohmann::json params) {
    if (method == "Target.attachedToTarget") {
        RouteAttached(std::move(params));
        return;
    }
    if (method == "Browser.downloadWillBegin" || method == "Browser.downloadProgress") {
        RouteDownload(method, params);
        return;
    }
    std::string targetId;
    if (method == "Target.targetInfoChanged" || method == "Target.targetCreated") {
        const auto info = params.find("targetInfo");
        targetId = info != params.end() && info->is_object() ? JsonText(*info, "targetId") : "";
    } else {
        targetId = JsonText(params, "targetId");
    }
    if (auto listener = ListenerOf(targetId)) {
        listener->OnTargetEvent(method, params);
    }
}

void BrowserProcess::RouteAttached(nlohmann::json params) {
    const auto info = params.find("targetInfo");
    if (info == params.end() || !info->is_object()) {
        return;
    }
    const std::string targetId = JsonText(*info, "targetId");
    const std::string openerId = JsonText(*info, "openerId");
    const std::string sessionId = JsonText(params, "sessionId");
    if (openerId.empty()) {
        std::lock_guard hold(lock_);
        unclaimed_[targetId] = sessionId;
        attached_.notify_all();
        return;
    }
    if (auto opener = ListenerOf(openerId)) {
        opener->OnTargetEvent("Target.attachedToTarget", params);
        return;
    }
    // A window whose opener is gone has nobody to show it.
    connection_->Send("Target.closeTarget", {{"targetId", targetId}}, "");
}

void BrowserProcess::RouteDownload(const std::string& method, const nlohmann::json& params) {
    const std::string guid = JsonText(params, "guid");
    std::shared_ptr<TargetListener> listener;
    if (method == "Browser.downloadWillBegin") {
        listener = ListenerOfFrame(JsonText(params, "frameId"));
        if (listener == nullptr) {
            connection_->Send("Browser.cancelDownload", {{"guid", guid}}, "");
            return;
        }
        std::lock_guard hold(lock_);
        for (const auto& [target, weak] : listeners_) {
            if (weak.lock() == listener) {
                downloads_[guid] = target;
            }
        }
    } else {
        std::string targetId;
        {
            std::lock_guard hold(lock_);
            const auto found = downloads_.find(guid);
            if (found == downloads_.end()) {
                return;
            }
            targetId = found->second;
            const std::string state = JsonText(params, "state");
            if (state == "completed" || state == "canceled") {
                downloads_.erase(found);
            }
        }
        listener = ListenerOf(targetId);
    }
    if (listener) {
        listener->OnTargetEvent(method, params);
    }
}

void BrowserProcess::OnConnectionLost() {
    std::lock_guard hold(lock_);
    attached_.notify_all();
}

}  // namespace haldor::chromium
