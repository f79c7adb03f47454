#include "outputs/cameras_share.h"

#include <algorithm>
#include <set>

#include "platform/base/hresult.h"
#include "platform/clock/clock.h"
#include "platform/crypto/secret_text.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"

namespace cameras_share {

// Commands of the service thread.
constexpr LONG kExitCommand = 1;
constexpr LONG kCountConnections = 3;
constexpr LONG kCountQueuedBytes = 4;

// How long the thread sleeps between looks at connections whose output waits for room.
constexpr DWORD kRetrySendMs = 10;
constexpr DWORD kIdleWaitMs = 100;
constexpr int kAcceptsPerTurn = 64;

void AppendUtf16(std::vector<BYTE>& bytes, const CString& text) {
    for (const char16_t unit : text.str()) {
        bytes.push_back(static_cast<BYTE>(unit));
        bytes.push_back(static_cast<BYTE>(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
}

}  // namespace cameras_share

CCamerasShare::CCamerasShare(CString secret, std::unique_ptr<CamerasShareOwner> owner)
    : CAMThread2(0, 0), m_secret(std::move(secret)), m_owner(std::move(owner)) {}

CCamerasShare::~CCamerasShare() {
    // The thread runs this object's ThreadProc and uses the listener: it ends first.
    if (IsRunning()) {
        CallCommand(cameras_share::kExitCommand);
    }
    Stop(0);
    CloseAll();
}

HRESULT CCamerasShare::Start(WORD port, const char* address) {
    if (m_listener != nullptr) {
        return E_UNEXPECTED;
    }
    if (m_secret.IsEmpty()) {
        return E_INVALIDARG;
    }
    int error = 0;
    m_listener = haldor::net::ListenTcp(port, &error, address);
    if (m_listener == nullptr) {
        return HRESULT_FROM_WIN32(static_cast<DWORD>(error));
    }
    m_framesEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (m_framesEvent == nullptr || !CAMThread2::Start()) {
        CloseAll();
        return E_FAIL;
    }
    m_port = port;
    return S_OK;
}

HRESULT CCamerasShare::SendCommand(const CString& key, IUnknown* message) {
    if (message == nullptr) {
        return E_POINTER;
    }
    auto* frame = dynamic_cast<CCamerasShareMsg*>(message);
    if (frame == nullptr || !frame->IsFrame()) {
        return E_INVALIDARG;
    }
    CAutoLock lock(&m_handOverLock);
    if (!IsRunning()) {
        return E_FAIL;
    }
    if (m_pendingFrames.size() >= kMaxPendingFrames) {
        m_pendingFrames.pop_front();
    }
    m_pendingFrames.emplace_back(key, ComPtr<CCamerasShareMsg>(frame));
    SetEvent(m_framesEvent);
    return S_OK;
}

LONG CCamerasShare::ConnectionCount() {
    if (!IsRunning()) {
        return 0;
    }
    return std::max<LONG>(CallCommand(cameras_share::kCountConnections), 0);
}

LONG CCamerasShare::QueuedBytes() {
    if (!IsRunning()) {
        return 0;
    }
    return std::max<LONG>(CallCommand(cameras_share::kCountQueuedBytes), 0);
}

DWORD CCamerasShare::ThreadProc() {
    std::vector<HANDLE> waits;
    for (;;) {
        waits.assign({m_commandEvent, m_framesEvent, m_listener});
        bool outputWaits = false;
        for (const auto& connection : m_connections) {
            waits.push_back(connection->Socket());
            outputWaits = outputWaits || connection->HasPendingOutput();
        }
        const DWORD woken = WaitForMultipleObjects(
            static_cast<DWORD>(waits.size()), waits.data(), FALSE,
            outputWaits ? cameras_share::kRetrySendMs : cameras_share::kIdleWaitMs);
        if (woken == WAIT_FAILED) {
            return 1;
        }
        LONG command = 0;
        if (PeekCommand(&command)) {
            switch (command) {
                case cameras_share::kExitCommand:
                    ReplyCommand(S_OK);
                    return 0;
                case cameras_share::kCountConnections:
                    ReplyCommand(static_cast<LONG>(m_connections.size()));
                    break;
                case cameras_share::kCountQueuedBytes: {
                    std::size_t bytes = 0;
                    for (const auto& connection : m_connections) {
                        bytes += connection->QueuedBytes();
                    }
                    ReplyCommand(static_cast<LONG>(std::min<std::size_t>(bytes, 0x7FFFFFFF)));
                    break;
                }
                default:
                    ReplyCommand(E_NOTIMPL);
            }
        }
        DeliverFrames();
        TakeConnections();
        // Every connection is served on each turn: reading stops at what has arrived, and
        // output that waited for room is sent as far as it goes.
        ServeConnections();
        TurnAwayNewcomers();
    }
}

void CCamerasShare::ServeConnections() {
    for (auto connection = m_connections.begin(); connection != m_connections.end();) {
        if (FAILED((*connection)->OnNetworkEvents(*this))) {
            connection = m_connections.erase(connection);
        } else {
            ++connection;
        }
    }
}

void CCamerasShare::DeliverFrames() {
    std::deque<std::pair<CString, ComPtr<CCamerasShareMsg>>> frames;
    {
        CAutoLock lock(&m_handOverLock);
        frames.swap(m_pendingFrames);
    }
    for (const auto& [key, frame] : frames) {
        for (const auto& connection : m_connections) {
            if (!connection->subscription.IsEmpty() && connection->subscription == key) {
                connection->Queue(frame);
            }
        }
    }
}

void CCamerasShare::TakeConnections() {
    // A flood of connections cannot hold the thread from the clients it serves.
    for (int taken = 0; taken < cameras_share::kAcceptsPerTurn; ++taken) {
        int error = 0;
        std::uint32_t peer = 0;
        HANDLE socket = haldor::net::AcceptTcp(m_listener, &error, &peer);
        if (socket == nullptr) {
            return;  // none waits, or the peer gave up before it was taken
        }
        auto connection = std::make_unique<CCamerasShareConnection>(socket, peer, GetTickCount64());
        // A client sends its proof as it connects: read now, it is no newcomer for long, and
        // the newcomers that arrive with it in a flood cannot push it out.
        if (SUCCEEDED(connection->OnNetworkEvents(*this))) {
            m_connections.push_back(std::move(connection));
            TurnAwayNewcomers();
        }
    }
}

void CCamerasShare::TurnAwayNewcomers() {
    const ULONGLONG now = GetTickCount64();
    std::size_t newcomers = 0;
    for (const auto& connection : m_connections) {
        newcomers += connection->proven ? 0 : 1;
    }
    // Connections are held in the order they came, so the first newcomers waited longest.
    for (auto connection = m_connections.begin(); connection != m_connections.end();) {
        if (!(*connection)->proven &&
            (newcomers > kMaxNewcomers || now - (*connection)->AcceptedAt() >= kProofTimeMs)) {
            connection = m_connections.erase(connection);
            --newcomers;
        } else {
            ++connection;
        }
    }
}

HRESULT CCamerasShare::OnRequest(CCamerasShareConnection& connection, const BYTE* payload,
                                 std::size_t length) {
    if (!connection.proven) {
        return Prove(connection, payload, length);
    }
    switch (ReadLittleEndian(payload)) {
        case kCamerasShareListTag:
            return ReplyList(connection);
        case kCamerasShareSubscribeTag:
            return Subscribe(connection, payload, length);
        default:
            return S_OK;
    }
}

HRESULT CCamerasShare::Prove(CCamerasShareConnection& connection, const BYTE* payload,
                             std::size_t length) {
    if (ReadLittleEndian(payload) != kCamerasShareProofTag ||
        !haldor::crypto::SecretTextMatches(m_secret.str(),
                                           ReadRequestText(payload, length).str())) {
        return E_FAIL;
    }
    std::size_t proven = 0;
    std::size_t fromPeer = 0;
    for (const auto& each : m_connections) {
        if (each->proven) {
            ++proven;
            fromPeer += each->Peer() == connection.Peer() ? 1 : 0;
        }
    }
    if (proven >= kMaxConnections || fromPeer >= kMaxConnectionsPerPeer) {
        return E_FAIL;
    }
    connection.proven = true;
    std::vector<BYTE> reply;
    AppendLittleEndian(reply, kCamerasShareProofTag);
    return connection.Reply(std::move(reply));
}

HRESULT CCamerasShare::ReplyList(CCamerasShareConnection& connection) {
    std::vector<BYTE> reply;
    AppendLittleEndian(reply, kCamerasShareListTag);
    if (m_owner) {
        for (const SharedCamera& camera : m_owner->SharedCameras()) {
            cameras_share::AppendUtf16(reply, camera.name);
            cameras_share::AppendUtf16(reply, camera.key);
        }
    }
    return connection.Reply(std::move(reply));
}

HRESULT CCamerasShare::Subscribe(CCamerasShareConnection& connection, const BYTE* payload,
                                 std::size_t length) {
    connection.subscription = ReadRequestText(payload, length);
    // The connection may prove itself and subscribe as it is taken, before it is held.
    std::set<CString> wanted;
    if (!connection.subscription.IsEmpty()) {
        wanted.insert(connection.subscription);
    }
    for (const auto& each : m_connections) {
        if (!each->subscription.IsEmpty()) {
            wanted.insert(each->subscription);
        }
    }
    if (m_owner) {
        m_owner->EnableSourcesByName(wanted);
    }
    return connection.Reply(std::vector<BYTE>(payload, payload + length));
}

void CCamerasShare::CloseAll() {
    m_connections.clear();
    if (m_listener != nullptr) {
        CloseHandle(m_listener);
        m_listener = nullptr;
    }
    if (m_framesEvent != nullptr) {
        CloseHandle(m_framesEvent);
        m_framesEvent = nullptr;
    }
}
