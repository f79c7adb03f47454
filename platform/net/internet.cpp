#include "platform/net/internet.h"

#include <curl/curl.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/address_scope.h"
#include "platform/net/internet_testing.h"
#include "platform/text/convert.h"

namespace {

constexpr long kConnectTimeoutSeconds = 30;
// A transfer that moves fewer than one byte a second for this long has stalled.
constexpr long kStalledTransferSeconds = 60;
constexpr long kMostRedirects = 10;
// How long the worker sleeps at most when nothing wakes it; libcurl shortens it for its own
// time-outs.
constexpr int kWorkerPollMs = 1000;
// The loopback host is never reached through a proxy of the environment.
constexpr const char* kLoopbackHosts = "localhost,127.0.0.1,::1";

std::atomic<internet_testing::LocalAddressRule> g_localAddressRule{nullptr};

bool IsRefusedAddress(const sockaddr* address) {
    const internet_testing::LocalAddressRule rule = g_localAddressRule.load();
    return rule != nullptr ? rule(address) : haldor::net::IsLocalNetworkAddress(address);
}

void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t index = 0; index < prefix.size(); ++index) {
        char16_t ch = text[index];
        if (ch >= u'A' && ch <= u'Z') {
            ch = static_cast<char16_t>(ch - u'A' + u'a');
        }
        if (ch != prefix[index]) {
            return false;
        }
    }
    return true;
}

DWORD InternetErrorOf(CURLcode code, bool addressRefused) {
    switch (code) {
        case CURLE_OK:
            return 0;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
        case CURLE_URL_MALFORMAT:
            return ERROR_INTERNET_INVALID_URL;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return ERROR_INTERNET_NAME_NOT_RESOLVED;
        case CURLE_COULDNT_CONNECT:
            return addressRefused ? ERROR_ACCESS_DENIED : ERROR_INTERNET_CANNOT_CONNECT;
        case CURLE_OPERATION_TIMEDOUT:
            return ERROR_INTERNET_TIMEOUT;
        case CURLE_SSL_CONNECT_ERROR:
            return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            return ERROR_INTERNET_INVALID_CA;
        case CURLE_TOO_MANY_REDIRECTS:
            return ERROR_HTTP_REDIRECT_FAILED;
        case CURLE_GOT_NOTHING:
        case CURLE_WEIRD_SERVER_REPLY:
            return ERROR_HTTP_INVALID_SERVER_RESPONSE;
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return ERROR_INTERNET_CONNECTION_ABORTED;
        case CURLE_OUT_OF_MEMORY:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return ERROR_INTERNET_INTERNAL_ERROR;
    }
}

struct InternetSession {
    std::string agent;
    bool usesEnvironmentProxy = true;
    std::atomic<INTERNET_STATUS_CALLBACK> callback{nullptr};
    std::atomic<bool> publicOnly{false};
};

struct Notice {
    DWORD status;
    INTERNET_ASYNC_RESULT result;
};

// One request: its transfer runs on a worker thread of its own, which alone calls libcurl (but
// for the thread-safe wake-up) and the session's callback. The request's state is shared with the
// callers' threads under the lock.
class InternetRequest : public std::enable_shared_from_this<InternetRequest> {
public:
    InternetRequest(std::shared_ptr<InternetSession> session, HINTERNET handle, DWORD_PTR context)
        : m_session(std::move(session)), m_handle(handle), m_context(context) {}
    ~InternetRequest() { ReleaseCurl(); }
    InternetRequest(const InternetRequest&) = delete;
    InternetRequest& operator=(const InternetRequest&) = delete;

    // Tells the session's callback that the handle exists, on the calling thread, before the
    // request's own thread can report anything of it.
    void AnnounceHandle();
    // The transfer of `url` is set up and its worker started; false when libcurl cannot set it
    // up (the thread's last error then says why).
    bool Start(const std::string& url, DWORD flags);
    bool BelongsTo(const InternetSession* session) const { return m_session.get() == session; }
    BOOL Read(INTERNET_BUFFERSW* buffers);
    // Stops the worker and waits for it, unless called from the worker itself (from the
    // callback), which then ends once the callback returns.
    void Close();

private:
    enum class Phase { kOpening, kOpen, kEnded };

    void Run();
    void Finish(CURLcode code);
    void FireNotices();
    void WakeLocked();
    void ReleaseCurl();
    size_t TakeBody(const char* data, size_t size);
    static size_t OnWrite(char* data, size_t size, size_t count, void* self);
    static curl_socket_t OnOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address);

    const std::shared_ptr<InternetSession> m_session;
    const HINTERNET m_handle;
    const DWORD_PTR m_context;
    CURL* m_easy = nullptr;
    CURLM* m_multi = nullptr;  // under m_lock once the worker runs: it goes when the worker ends
    curl_slist* m_headers = nullptr;
    std::thread m_worker;
    // Worker only.
    std::vector<Notice> m_notices;
    bool m_addressRefused = false;

    std::mutex m_lock;
    Phase m_phase = Phase::kOpening;  // under m_lock
    DWORD m_error = 0;                // under m_lock: the failure the transfer ended with
    // Body bytes libcurl handed over that no read took yet; at most one hand-over, since the
    // transfer pauses while they wait. Under m_lock.
    std::vector<BYTE> m_staged;
    std::size_t m_stagedTaken = 0;
    INTERNET_BUFFERSW* m_pendingRead = nullptr;  // under m_lock
    bool m_paused = false;                       // under m_lock
    bool m_resumeWanted = false;                 // under m_lock
    bool m_closing = false;                      // under m_lock
};

bool InternetRequest::Start(const std::string& url, DWORD flags) {
    m_easy = curl_easy_init();
    m_multi = curl_multi_init();
    if (m_easy == nullptr || m_multi == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    const bool secure = url.compare(0, 8, "https://") == 0 || url.compare(0, 8, "HTTPS://") == 0;
    curl_easy_setopt(m_easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(m_easy, CURLOPT_USERAGENT, m_session->agent.c_str());
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(m_easy, CURLOPT_MAXREDIRS, kMostRedirects);
    // A secure request stays secure through its redirects.
    curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, kStalledTransferSeconds);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &InternetRequest::OnWrite);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_OPENSOCKETFUNCTION, &InternetRequest::OnOpenSocket);
    curl_easy_setopt(m_easy, CURLOPT_OPENSOCKETDATA, this);
    if (m_session->publicOnly || !m_session->usesEnvironmentProxy) {
        // The address checked must be the one connected to, not a proxy's.
        curl_easy_setopt(m_easy, CURLOPT_PROXY, "");
    } else {
        std::string bypass = kLoopbackHosts;
        for (const char* name : {"no_proxy", "NO_PROXY"}) {
            if (const char* listed = std::getenv(name); listed != nullptr && *listed != 0) {
                bypass += ',';
                bypass += listed;
                break;
            }
        }
        curl_easy_setopt(m_easy, CURLOPT_NOPROXY, bypass.c_str());
    }
    if ((flags & (INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_RELOAD)) != 0) {
        m_headers = curl_slist_append(nullptr, "Pragma: no-cache");
        curl_slist* more = m_headers != nullptr
                               ? curl_slist_append(m_headers, "Cache-Control: no-cache")
                               : nullptr;
        if (more == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
        m_headers = more;
        curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);
    }
    if (curl_multi_add_handle(m_multi, m_easy) != CURLM_OK) {
        SetLastError(ERROR_INTERNET_INTERNAL_ERROR);
        return false;
    }
    try {
        m_worker = std::thread([self = shared_from_this()] { self->Run(); });
    } catch (const std::exception&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    return true;
}

void InternetRequest::ReleaseCurl() {
    if (m_multi != nullptr) {
        if (m_easy != nullptr) {
            curl_multi_remove_handle(m_multi, m_easy);
        }
        curl_multi_cleanup(m_multi);
    }
    if (m_easy != nullptr) {
        curl_easy_cleanup(m_easy);
    }
    curl_slist_free_all(m_headers);
    m_multi = nullptr;
    m_easy = nullptr;
    m_headers = nullptr;
}

void InternetRequest::WakeLocked() {
    if (m_multi != nullptr) {
        curl_multi_wakeup(m_multi);
    }
}

size_t InternetRequest::TakeBody(const char* data, size_t size) {
    std::lock_guard hold(m_lock);
    if (m_stagedTaken < m_staged.size()) {
        // The reader has not taken the last hand-over: libcurl keeps these bytes until resumed.
        m_paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (m_phase == Phase::kOpening) {
        m_phase = Phase::kOpen;
        m_notices.push_back(
            {INTERNET_STATUS_REQUEST_COMPLETE, {reinterpret_cast<DWORD_PTR>(m_handle), 0}});
    }
    size_t used = 0;
    if (m_pendingRead != nullptr) {
        used = std::min<size_t>(size, m_pendingRead->dwBufferLength);
        std::memcpy(m_pendingRead->lpvBuffer, data, used);
        m_pendingRead->dwBufferLength = static_cast<DWORD>(used);
        m_pendingRead = nullptr;
        m_notices.push_back({INTERNET_STATUS_REQUEST_COMPLETE, {TRUE, 0}});
    }
    m_staged.assign(data + used, data + size);
    m_stagedTaken = 0;
    return size;
}

size_t InternetRequest::OnWrite(char* data, size_t size, size_t count, void* self) {
    return static_cast<InternetRequest*>(self)->TakeBody(data, size * count);
}

curl_socket_t InternetRequest::OnOpenSocket(void* self, curlsocktype /*purpose*/,
                                            curl_sockaddr* address) {
    auto* request = static_cast<InternetRequest*>(self);
    if (request->m_session->publicOnly && IsRefusedAddress(&address->addr)) {
        request->m_addressRefused = true;
        return CURL_SOCKET_BAD;
    }
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

void InternetRequest::Finish(CURLcode code) {
    const DWORD error = InternetErrorOf(code, m_addressRefused);
    std::lock_guard hold(m_lock);
    const bool opening = m_phase == Phase::kOpening;
    m_phase = Phase::kEnded;
    m_error = error;
    if (opening) {
        m_notices.push_back({INTERNET_STATUS_REQUEST_COMPLETE,
                             {error != 0 ? 0 : reinterpret_cast<DWORD_PTR>(m_handle), error}});
    } else if (m_pendingRead != nullptr) {
        // A pending read waits only while nothing is staged: it reads the end, or the failure.
        m_pendingRead->dwBufferLength = 0;
        m_pendingRead = nullptr;
        m_notices.push_back(
            {INTERNET_STATUS_REQUEST_COMPLETE, {error != 0 ? DWORD_PTR{0} : TRUE, error}});
    }
}

void InternetRequest::FireNotices() {
    std::vector<Notice> notices;
    notices.swap(m_notices);
    for (Notice& notice : notices) {
        if (const INTERNET_STATUS_CALLBACK callback = m_session->callback.load()) {
            callback(m_handle, m_context, notice.status, &notice.result, sizeof notice.result);
        }
    }
}

void InternetRequest::AnnounceHandle() {
    m_notices.push_back(
        {INTERNET_STATUS_HANDLE_CREATED, {reinterpret_cast<DWORD_PTR>(m_handle), 0}});
    FireNotices();
}

void InternetRequest::Run() {
    bool ended = false;
    while (!ended) {
        bool resume = false;
        {
            std::lock_guard hold(m_lock);
            if (m_closing) {
                break;
            }
            if (m_resumeWanted) {
                m_resumeWanted = false;
                resume = m_paused;
                m_paused = false;
            }
        }
        if (resume) {
            curl_easy_pause(m_easy, CURLPAUSE_CONT);
        }
        int running = 0;
        if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
            Finish(CURLE_FAILED_INIT);
            ended = true;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
            if (message->msg == CURLMSG_DONE && !ended) {
                Finish(message->data.result);
                ended = true;
            }
        }
        FireNotices();
        if (!ended) {
            curl_multi_poll(m_multi, nullptr, 0, kWorkerPollMs, nullptr);
        }
    }
    // The transfer's handles go with the worker: wakes from closing callers must not reach them.
    CURLM* multi = nullptr;
    {
        std::lock_guard hold(m_lock);
        multi = m_multi;
        m_multi = nullptr;
    }
    if (multi != nullptr) {
        curl_multi_remove_handle(multi, m_easy);
        curl_multi_cleanup(multi);
    }
}

BOOL InternetRequest::Read(INTERNET_BUFFERSW* buffers) {
    std::lock_guard hold(m_lock);
    if (m_phase == Phase::kOpening || m_pendingRead != nullptr || m_closing) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return FALSE;
    }
    if (m_stagedTaken < m_staged.size()) {
        const std::size_t count =
            std::min<std::size_t>(m_staged.size() - m_stagedTaken, buffers->dwBufferLength);
        std::memcpy(buffers->lpvBuffer, m_staged.data() + m_stagedTaken, count);
        m_stagedTaken += count;
        buffers->dwBufferLength = static_cast<DWORD>(count);
        if (m_stagedTaken == m_staged.size() && m_paused) {
            m_resumeWanted = true;
            WakeLocked();
        }
        return TRUE;
    }
    if (m_phase == Phase::kEnded) {
        if (m_error != 0) {
            SetLastError(m_error);
            return FALSE;
        }
        buffers->dwBufferLength = 0;
        return TRUE;
    }
    m_pendingRead = buffers;
    if (m_paused) {
        m_resumeWanted = true;
    }
    WakeLocked();
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
}

void InternetRequest::Close() {
    {
        std::lock_guard hold(m_lock);
        m_closing = true;
        m_pendingRead = nullptr;
        WakeLocked();
    }
    if (!m_worker.joinable()) {
        return;
    }
    if (m_worker.get_id() == std::this_thread::get_id()) {
        m_worker.detach();
    } else {
        m_worker.join();
    }
}

class HandleTable {
public:
    static HandleTable& Instance() {
        static HandleTable* table = new HandleTable;
        return *table;
    }

    HINTERNET AddSession(std::shared_ptr<InternetSession> session) {
        std::lock_guard hold(m_lock);
        const HINTERNET handle = NextHandle();
        m_sessions.emplace(handle, std::move(session));
        return handle;
    }
    HINTERNET ReserveRequestHandle() {
        std::lock_guard hold(m_lock);
        return NextHandle();
    }
    void AddRequest(HINTERNET handle, std::shared_ptr<InternetRequest> request) {
        std::lock_guard hold(m_lock);
        m_requests.emplace(handle, std::move(request));
    }
    std::shared_ptr<InternetSession> Session(HINTERNET handle) {
        std::lock_guard hold(m_lock);
        const auto found = m_sessions.find(handle);
        return found != m_sessions.end() ? found->second : nullptr;
    }
    std::shared_ptr<InternetRequest> Request(HINTERNET handle) {
        std::lock_guard hold(m_lock);
        const auto found = m_requests.find(handle);
        return found != m_requests.end() ? found->second : nullptr;
    }
    std::shared_ptr<InternetRequest> TakeRequest(HINTERNET handle) {
        std::lock_guard hold(m_lock);
        const auto found = m_requests.find(handle);
        if (found == m_requests.end()) {
            return nullptr;
        }
        std::shared_ptr<InternetRequest> request = std::move(found->second);
        m_requests.erase(found);
        return request;
    }
    // Takes the session out, with the requests made in it, which its closing closes too.
    bool TakeSession(HINTERNET handle, std::vector<std::shared_ptr<InternetRequest>>* requests) {
        std::lock_guard hold(m_lock);
        const auto found = m_sessions.find(handle);
        if (found == m_sessions.end()) {
            return false;
        }
        for (auto request = m_requests.begin(); request != m_requests.end();) {
            if (request->second->BelongsTo(found->second.get())) {
                requests->push_back(std::move(request->second));
                request = m_requests.erase(request);
            } else {
                ++request;
            }
        }
        m_sessions.erase(found);
        return true;
    }

private:
    // Handle values are never given twice, so a closed handle cannot reach a later object.
    HINTERNET NextHandle() { return reinterpret_cast<HINTERNET>(m_next++); }

    std::mutex m_lock;
    std::uintptr_t m_next = 0xCC0001;
    std::map<HINTERNET, std::shared_ptr<InternetSession>> m_sessions;
    std::map<HINTERNET, std::shared_ptr<InternetRequest>> m_requests;
};

}  // namespace

void internet_testing::SetLocalAddressRule(LocalAddressRule rule) {
    g_localAddressRule = rule;
}

INTERNET_STATUS_CALLBACK InternetInvalidStatusCallback() {
    return reinterpret_cast<INTERNET_STATUS_CALLBACK>(static_cast<std::intptr_t>(-1));
}

HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass,
                        DWORD flags) {
    if ((flags & INTERNET_FLAG_ASYNC) == 0 ||
        (accessType != INTERNET_OPEN_TYPE_PRECONFIG && accessType != INTERNET_OPEN_TYPE_DIRECT) ||
        proxy != nullptr || proxyBypass != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    InitialiseCurlOnce();
    try {
        auto session = std::make_shared<InternetSession>();
        session->agent = agent != nullptr ? Utf16ToUtf8(agent) : std::string();
        session->usesEnvironmentProxy = accessType == INTERNET_OPEN_TYPE_PRECONFIG;
        return HandleTable::Instance().AddSession(std::move(session));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

INTERNET_STATUS_CALLBACK InternetSetStatusCallbackW(HINTERNET session,
                                                    INTERNET_STATUS_CALLBACK callback) {
    const std::shared_ptr<InternetSession> found = HandleTable::Instance().Session(session);
    if (!found) {
        return InternetInvalidStatusCallback();
    }
    return found->callback.exchange(callback);
}

BOOL SetInternetPublicAddressesOnly(HINTERNET session, BOOL publicOnly) {
    const std::shared_ptr<InternetSession> found = HandleTable::Instance().Session(session);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    found->publicOnly = publicOnly != FALSE;
    return TRUE;
}

HINTERNET InternetOpenUrlW(HINTERNET session, LPCWSTR url, LPCWSTR headers, DWORD /*headersLength*/,
                           DWORD flags, DWORD_PTR context) {
    HandleTable& table = HandleTable::Instance();
    std::shared_ptr<InternetSession> owner = table.Session(session);
    if (!owner || headers != nullptr) {
        SetLastError(owner ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const std::u16string_view address = url != nullptr ? std::u16string_view(url) : u"";
    if (!StartsWithNoCase(address, u"http://") && !StartsWithNoCase(address, u"https://")) {
        SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
        return nullptr;
    }
    try {
        const HINTERNET handle = table.ReserveRequestHandle();
        auto request = std::make_shared<InternetRequest>(std::move(owner), handle, context);
        // Entered first, so that a callback that reads or closes finds the handle.
        table.AddRequest(handle, request);
        request->AnnounceHandle();
        if (!request->Start(Utf16ToUtf8(address), flags)) {
            const DWORD error = GetLastError();
            table.TakeRequest(handle);
            request->Close();
            SetLastError(error);
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    SetLastError(ERROR_IO_PENDING);
    return nullptr;
}

BOOL InternetReadFileExW(HINTERNET request, INTERNET_BUFFERSW* buffers, DWORD /*flags*/,
                         DWORD_PTR /*context*/) {
    const std::shared_ptr<InternetRequest> found = HandleTable::Instance().Request(request);
    if (!found) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return FALSE;
    }
    if (buffers == nullptr || (buffers->lpvBuffer == nullptr && buffers->dwBufferLength != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return found->Read(buffers);
}

BOOL InternetCloseHandle(HINTERNET handle) {
    HandleTable& table = HandleTable::Instance();
    if (const std::shared_ptr<InternetRequest> request = table.TakeRequest(handle)) {
        request->Close();
        return TRUE;
    }
    std::vector<std::shared_ptr<InternetRequest>> requests;
    if (table.TakeSession(handle, &requests)) {
        for (const std::shared_ptr<InternetRequest>& request : requests) {
            request->Close();
        }
        return TRUE;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
