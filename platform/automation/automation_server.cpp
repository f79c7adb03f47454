#include "platform/automation/automation_server.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/automation/registry_form.h"
#include "platform/automation/server_session.h"
#include "platform/clock/clock.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/timers.h"
#include "platform/ui/window_classes.h"
#include "platform/ui/window_functions.h"

namespace haldor::automation {

namespace {

constexpr UINT kRunCallsMessage = WM_APP + 0x170;
constexpr UINT_PTR kIdleSweepTimer = 1;
// Calls one drain runs before it lets the message loop serve other messages again.
constexpr std::size_t kCallsPerDrain = 64;
// Each connection costs a writer thread and its tables, so a client that keeps connecting must
// not be able to take more; a handful is what a studio's tools use.
constexpr std::size_t kMaxConnections = 64;
constexpr char16_t kWindowClass[] = u"HaldorAutomationCalls";

void Signal(int eventFd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(eventFd, &one, sizeof one);
}

void Consume(int eventFd) {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(eventFd, &count, sizeof count);
}

}  // namespace

class AutomationServer::Implementation {
public:
    Implementation(ServerOptions options, std::unique_ptr<ipc::AutomationListener> listener)
        : options_(std::make_shared<const ServerOptions>(std::move(options))),
          listener_(std::move(listener)),
          socketWake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    ~Implementation() {
        stopping_ = true;
        Signal(socketWake_.get());
        if (socketThread_.joinable()) {
            socketThread_.join();
        }
        std::vector<std::shared_ptr<ServerSession>> sessions;
        {
            std::lock_guard lock(lock_);
            sessions.swap(sessions_);
        }
        // Ended sessions send no more notices, so stand-ins the program still holds may outlive
        // the server safely.
        for (const auto& session : sessions) {
            session->Close();
        }
        if (window_ != nullptr) {
            DestroyWindow(window_);
        }
    }

    HRESULT Open() {
        static const bool registered = [] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = &Implementation::WindowProcedure;
            windowClass.lpszClassName = kWindowClass;
            return RegisterClassW(&windowClass) != 0;
        }();
        if (!registered || !socketWake_.valid()) {
            return E_FAIL;
        }
        window_ = CreateWindowExW(0, kWindowClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  nullptr, nullptr);
        if (window_ == nullptr) {
            return E_FAIL;
        }
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetTimer(window_, kIdleSweepTimer, std::max<DWORD>(options_->idleTimeoutMs / 2, 1),
                 nullptr);
        socketThread_ = std::thread([this] { ReadConnections(); });
        return S_OK;
    }

    HRESULT Serve(ipc::AutomationConnection connection) {
        if (!connection.IsConnected()) {
            return E_INVALIDARG;
        }
        if (!MakeRoom()) {
            SendCloseNotice(connection, HRESULT_FROM_WIN32(ERROR_PIPE_BUSY));
            return HRESULT_FROM_WIN32(ERROR_PIPE_BUSY);  // the end closes as it goes
        }
        auto session = std::make_shared<ServerSession>(
            std::move(connection), options_,
            ServerSession::Notices{[this] { PostRunCalls(); }, [this] { WakeSocketThread(); }},
            instances_);
        session->StartWriter();
        {
            std::lock_guard lock(lock_);
            sessions_.push_back(std::move(session));
        }
        WakeSocketThread();
        return S_OK;
    }

    std::size_t ConnectionCount() const {
        std::lock_guard lock(lock_);
        return sessions_.size();
    }

private:
    // Whether a new connection may be served: while fewer than kMaxConnections are live, or when
    // the one silent longest has been silent for the idle time and gives its place (it is told
    // why, and the UI thread releases what it held). Ended connections still count until then,
    // up to as many again.
    bool MakeRoom() {
        std::lock_guard lock(lock_);
        std::size_t live = 0;
        ServerSession* quietest = nullptr;
        for (const auto& session : sessions_) {
            if (session->Ended()) {
                continue;
            }
            ++live;
            if (quietest == nullptr || session->LastHeard() < quietest->LastHeard()) {
                quietest = session.get();
            }
        }
        if (sessions_.size() >= 2 * kMaxConnections) {
            return false;
        }
        if (live < kMaxConnections) {
            return true;
        }
        if (GetTickCount64() - quietest->LastHeard() < options_->idleTimeoutMs) {
            return false;
        }
        quietest->EndWithNotice(HRESULT_FROM_WIN32(ERROR_TIMEOUT));
        return true;
    }

    static LRESULT WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* server = reinterpret_cast<Implementation*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (message == kRunCallsMessage) {
            if (server != nullptr) {
                server->RunCalls();
            }
            return 0;
        }
        if (message == WM_TIMER && wParam == kIdleSweepTimer) {
            if (server != nullptr) {
                server->CloseIdleConnections();
            }
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    // UI thread: a connection that holds nothing and has been silent for the idle time is
    // closed, so that connections nobody uses cannot take every place.
    void CloseIdleConnections() {
        std::vector<std::shared_ptr<ServerSession>> sessions;
        {
            std::lock_guard lock(lock_);
            sessions = sessions_;
        }
        const ULONGLONG now = GetTickCount64();
        for (const auto& session : sessions) {
            if (!session->Ended() && now - session->LastHeard() >= options_->idleTimeoutMs &&
                session->HoldsNothing()) {
                session->EndWithNotice(HRESULT_FROM_WIN32(ERROR_TIMEOUT));
            }
        }
    }

    void PostRunCalls() {
        if (!runCallsPosted_.exchange(true) && !PostMessageW(window_, kRunCallsMessage, 0, 0)) {
            runCallsPosted_ = false;  // the next notice tries again
        }
    }

    void WakeSocketThread() { Signal(socketWake_.get()); }

    // UI thread: closes the sessions that ended and releases what the others let go of while
    // they were called, then runs waiting calls, taking one of each session in turn so that a
    // flooding client does not starve the others.
    void RunCalls() {
        runCallsPosted_ = false;
        std::vector<std::shared_ptr<ServerSession>> sessions;
        {
            std::lock_guard lock(lock_);
            sessions = sessions_;
        }
        for (const auto& session : sessions) {
            if (session->Ended()) {
                session->Close();
                std::lock_guard lock(lock_);
                std::erase(sessions_, session);
            } else {
                session->ReleaseDeferred();
            }
        }
        std::size_t ran = 0;
        for (bool any = true; any && ran < kCallsPerDrain;) {
            any = false;
            for (const auto& session : sessions) {
                if (ran < kCallsPerDrain && session->RunNextCall()) {
                    any = true;
                    ++ran;
                }
            }
        }
        if (ran == kCallsPerDrain) {
            PostRunCalls();
        }
    }

    // Socket thread: accepts connections and reads frames; it never runs a call.
    void ReadConnections() {
        while (!stopping_) {
            std::vector<pollfd> waits{{socketWake_.get(), POLLIN, 0}};
            if (listener_) {
                waits.push_back({listener_->fd(), POLLIN, 0});
            }
            const std::size_t firstSession = waits.size();
            std::vector<std::shared_ptr<ServerSession>> readable;
            {
                std::lock_guard lock(lock_);
                for (const auto& session : sessions_) {
                    if (!session->Ended() && !session->Saturated()) {
                        waits.push_back({session->fd(), POLLIN, 0});
                        readable.push_back(session);
                    }
                }
            }
            if (poll(waits.data(), waits.size(), -1) < 0) {
                continue;
            }
            if (waits[0].revents != 0) {
                Consume(socketWake_.get());
            }
            if (listener_ && waits[1].revents != 0) {
                AcceptWaiting();
            }
            for (std::size_t i = 0; i < readable.size(); ++i) {
                if (waits[firstSession + i].revents != 0) {
                    readable[i]->ReadOne();
                }
            }
        }
    }

    void AcceptWaiting() {
        for (;;) {
            ipc::AutomationConnection connection;
            DWORD clientPid = 0;
            const DWORD error = listener_->Accept(&connection, &clientPid);
            if (error == ERROR_ACCESS_DENIED) {
                continue;  // another user's client, refused and logged by the socket layer
            }
            if (error != ERROR_SUCCESS) {
                return;
            }
            Serve(std::move(connection));
        }
    }

    const std::shared_ptr<const ServerOptions> options_;
    const std::unique_ptr<ipc::AutomationListener> listener_;
    kernel::UniqueFd socketWake_;
    HWND window_ = nullptr;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> runCallsPosted_{false};
    mutable std::mutex lock_;  // guards sessions_
    std::vector<std::shared_ptr<ServerSession>> sessions_;
    const std::shared_ptr<InstanceTally> instances_ = std::make_shared<InstanceTally>();
    std::thread socketThread_;
};

HRESULT AutomationServer::Start(ServerOptions options, std::unique_ptr<AutomationServer>* server) {
    if (server == nullptr) {
        return E_POINTER;
    }
    std::unique_ptr<ipc::AutomationListener> listener;
    const DWORD error = ipc::AutomationListener::Open(RegistryForm(options.classId), &listener);
    if (error != ERROR_SUCCESS) {
        return HRESULT_FROM_WIN32(error);
    }
    auto implementation = std::make_unique<Implementation>(std::move(options), std::move(listener));
    const HRESULT hr = implementation->Open();
    if (SUCCEEDED(hr)) {
        server->reset(new AutomationServer(std::move(implementation)));
    }
    return hr;
}

HRESULT AutomationServer::StartWithoutSocket(ServerOptions options,
                                             std::unique_ptr<AutomationServer>* server) {
    if (server == nullptr) {
        return E_POINTER;
    }
    auto implementation = std::make_unique<Implementation>(std::move(options), nullptr);
    const HRESULT hr = implementation->Open();
    if (SUCCEEDED(hr)) {
        server->reset(new AutomationServer(std::move(implementation)));
    }
    return hr;
}

AutomationServer::AutomationServer(std::unique_ptr<Implementation> implementation)
    : implementation_(std::move(implementation)) {}

AutomationServer::~AutomationServer() = default;

HRESULT AutomationServer::Serve(ipc::AutomationConnection connection) {
    return implementation_->Serve(std::move(connection));
}

std::size_t AutomationServer::ConnectionCount() const {
    return implementation_->ConnectionCount();
}

}  // namespace haldor::automation
