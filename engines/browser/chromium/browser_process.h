// The browser process the component's pages run in: the machine's headless Chromium, started on
// first need with a private profile folder in the runtime folder and driven over its private
// DevTools stream (no port). One runs per program, shared by every manager and browser, so a
// cookie set through one manager reaches the pages of all; it ends when the last holder lets go
// or at the component's shut-down, and its profile folder goes with it. The kernel ends it with
// the program, however the program ends.
#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engines/browser/chromium/devtools_connection.h"
#include "platform/base/types.h"

namespace haldor::files {
class TemporaryFolder;
}
namespace haldor::process_start {
class PipedChild;
}

namespace haldor::chromium {

struct BrowserProcessOptions {
    std::string executable;  // empty: the installed browser (InstalledBrowserPath)
    std::vector<std::string> extraSwitches;
    bool fileAccessFromFiles = false;
    std::string userAgent;
    // The browser's own log lines join the program's; otherwise they go nowhere.
    bool showOutput = false;
};

// Where the machine's headless Chromium is: the file $HALDOR_BROWSER names when it is a path,
// else the packaged one; empty when there is none (or $HALDOR_BROWSER is "scripted").
std::string InstalledBrowserPath();

// Hears the browser-level news of one page target: its title and address, its end, a crash of
// its renderer, the windows it opens, the downloads of its frames.
class TargetListener {
public:
    virtual ~TargetListener() = default;
    // On the connection's reading thread; must not wait for a reply.
    virtual void OnTargetEvent(const std::string& method, const nlohmann::json& params) = 0;
    // Whether `frameId` is one of the target's frames.
    virtual bool HasFrame(const std::string& frameId) = 0;
};

class BrowserProcess : public DevToolsListener,
                       public std::enable_shared_from_this<BrowserProcess> {
public:
    // The running process, started now when there is none (its options are those of the first
    // start). Null with `*failure` saying why when it cannot start.
    static std::shared_ptr<BrowserProcess> Shared(const BrowserProcessOptions& options,
                                                  std::string* failure);

    // End().
    ~BrowserProcess() override;

    DevToolsConnection& Connection() { return *connection_; }
    // "Chrome/<major>.<minor>.<build>.<patch>", from the browser's own version.
    const std::u16string& VersionText() const { return versionText_; }
    // Where the browser writes downloads before they are moved where the host wants them.
    const std::string& DownloadFolder() const { return downloadFolder_; }
    pid_t Id() const;
    bool Running() const;

    struct PageTarget {
        std::string targetId;
        std::string sessionId;
        std::string browserContextId;  // empty: the shared one
    };
    // A new page target of `width` by `height` pixels, attached and held before its first
    // document until the caller lets it run; in a browser context of its own (its own cookies
    // and cache) when `privateContext`. None with `*failure` when the browser does not make one.
    std::optional<PageTarget> CreatePage(int width, int height, bool privateContext,
                                         std::string* failure);
    // Closes the target (its renderer ends with it when nothing else uses that renderer) and its
    // private browser context.
    void ClosePage(const PageTarget& target);

    // Browser-level news of `targetId` goes to `listener` (held weakly) from now on.
    void Register(const std::string& targetId, std::weak_ptr<TargetListener> listener);
    void Unregister(const std::string& targetId);

    // Asks the page of `sessionId` for a frame (HeadlessExperimental.beginFrame with `params`);
    // `handler` gets the reply on the reading thread. The browser's pages share one source of
    // frames, which takes no second request before the first is done (it ends the browser's
    // graphics process): requests wait their turn here, one at a time, in the order they came.
    void BeginFrame(const std::string& sessionId, nlohmann::json params, ReplyHandler handler);

    // The renderer of `targetId` once its document changed, to `answer` on the reading thread.
    // The browser names its renderers but not whose each is: the page keeps the renderer it had
    // while that one runs and no other page claims it, else takes the newest one nobody claims
    // (a page that just got a renderer got a new one); 0 when none is left.
    void FindRenderer(const std::string& targetId, std::function<void(pid_t)> answer);

    // Asks the browser to close, kills it when it does not in time, and removes the profile
    // folder. The process is then no longer shared: the next Shared() starts another.
    void End();

    void OnDevToolsEvent(const std::string& method, nlohmann::json params) override;
    void OnConnectionLost() override;

private:
    BrowserProcess() = default;
    // Launches the browser and checks that it answers; false with `*failure` otherwise.
    bool Start(const BrowserProcessOptions& options, std::string* failure);
    bool Launch(const BrowserProcessOptions& options, bool sandbox, std::string* failure);
    std::shared_ptr<TargetListener> ListenerOf(const std::string& targetId);
    std::shared_ptr<TargetListener> ListenerOfFrame(const std::string& frameId);
    void RouteAttached(nlohmann::json params);
    void RouteDownload(const std::string& method, const nlohmann::json& params);
    // Sends the next waiting frame request, if any and none is out.
    void AskNextFrame();

    std::unique_ptr<files::TemporaryFolder> profile_;
    std::unique_ptr<process_start::PipedChild> child_;
    std::unique_ptr<DevToolsConnection> connection_;
    std::u16string versionText_;
    std::string downloadFolder_;

    mutable std::mutex lock_;  // guards what follows
    std::condition_variable attached_;
    bool ended_ = false;
    std::map<std::string, std::weak_ptr<TargetListener>> listeners_;
    // Targets attached and waiting to be claimed by CreatePage: target id -> session id.
    std::map<std::string, std::string> unclaimed_;
    // Downloads under way: guid -> target id.
    std::map<std::string, std::string> downloads_;
    // The renderer each page was last found to run in.
    std::map<std::string, pid_t> renderers_;
    // Frame requests waiting for the one the browser has to be answered.
    struct FrameRequest {
        std::string sessionId;
        nlohmann::json params;
        ReplyHandler handler;
    };
    std::deque<FrameRequest> frameRequests_;
    bool frameAsked_ = false;
    std::uint64_t frameNumber_ = 0;  // of the request out
    std::string frameSession_;       // whose it is
    ULONGLONG frameAskedAt_ = 0;
};

}  // namespace haldor::chromium
