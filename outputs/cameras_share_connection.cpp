#include "outputs/cameras_share_connection.h"

#include <algorithm>
#include <new>

#include "platform/net/tcp_listener.h"

namespace cameras_share_connection {

// Bytes read from one client before the others get their turn.
constexpr std::size_t kReadBytesPerTurn = 256 * 1024;

}  // namespace cameras_share_connection

CCamerasShareConnection::CCamerasShareConnection(HANDLE socket, std::uint32_t peer,
                                                 ULONGLONG acceptedAt)
    : m_socket(socket), m_peer(peer), m_acceptedAt(acceptedAt) {}

CCamerasShareConnection::~CCamerasShareConnection() {
    if (m_socket != nullptr) {
        CloseHandle(m_socket);
    }
}

HRESULT CCamerasShareConnection::OnNetworkEvents(CamerasShareRequests& requests) {
    const HRESULT hr = ReadRequests(requests);
    if (FAILED(hr)) {
        return hr;
    }
    return Flush();
}

HRESULT CCamerasShareConnection::ReadRequests(CamerasShareRequests& requests) {
    std::size_t readThisTurn = 0;
    while (readThisTurn < cameras_share_connection::kReadBytesPerTurn) {
        BYTE* into = nullptr;
        std::uint32_t wanted = 0;
        if (!m_receivingPayload) {
            into = m_lengthBytes + m_receivePosition;
            wanted = 4 - m_receivePosition;
        } else {
            into = m_received.data() + m_receivePosition;
            wanted = m_receiveLength - m_receivePosition;
        }
        int error = 0;
        const int got = haldor::net::ReceiveTcp(m_socket, into, static_cast<int>(wanted), &error);
        if (got < 0) {
            return error == WSAEWOULDBLOCK ? S_OK : E_FAIL;
        }
        if (got == 0) {
            return E_FAIL;  // the peer closed its side
        }
        readThisTurn += static_cast<std::size_t>(got);
        m_receivePosition += static_cast<std::uint32_t>(got);
        if (!m_receivingPayload) {
            if (m_receivePosition < 4) {
                continue;
            }
            m_receiveLength = ReadLittleEndian(m_lengthBytes);
            // An empty frame is no request, and a longer one than any request is no client of
            // this service: the buffer is never sized by what a peer announces beyond the bound.
            if (m_receiveLength == 0 || m_receiveLength > kMaxRequestBytes) {
                return E_FAIL;
            }
            if (m_received.size() < m_receiveLength) {
                m_received.resize(m_receiveLength);
            }
            m_receivingPayload = true;
            m_receivePosition = 0;
            continue;
        }
        if (m_receivePosition < m_receiveLength) {
            continue;
        }
        m_receivingPayload = false;
        m_receivePosition = 0;
        if (m_receiveLength >= 4) {
            const HRESULT hr = requests.OnRequest(*this, m_received.data(), m_receiveLength);
            if (FAILED(hr)) {
                return hr;
            }
        }
    }
    return S_OK;
}

void CCamerasShareConnection::TakeNext() {
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    if (m_current->IsFrame()) {
        --m_queuedFrames;
    } else {
        --m_queuedReplies;
    }
    const auto length = static_cast<std::uint32_t>(m_current->payload.size());
    for (int index = 0; index < 4; ++index) {
        m_sendLengthBytes[index] = static_cast<BYTE>(length >> (8 * index));
    }
    m_sendPosition = 0;
    m_sendingPayload = false;
}

HRESULT CCamerasShareConnection::Flush() {
    for (;;) {
        if (!m_current) {
            if (m_queue.empty()) {
                return S_OK;
            }
            TakeNext();
        }
        const BYTE* from = m_sendingPayload ? m_current->payload.data() : m_sendLengthBytes;
        const std::size_t total = m_sendingPayload ? m_current->payload.size() : 4;
        const std::size_t left = total - m_sendPosition;
        int error = 0;
        const int sent =
            left == 0 ? 0
                      : haldor::net::SendTcp(m_socket, from + m_sendPosition,
                                             static_cast<int>(std::min<std::size_t>(left, 1 << 30)),
                                             &error);
        if (sent < 0) {
            return error == WSAEWOULDBLOCK ? S_OK : E_FAIL;
        }
        m_sendPosition += static_cast<std::size_t>(sent);
        if (m_sendPosition < total) {
            continue;
        }
        if (!m_sendingPayload) {
            m_sendingPayload = true;
            m_sendPosition = 0;
            continue;
        }
        m_current.Reset();
    }
}

HRESULT CCamerasShareConnection::Reply(std::vector<BYTE> payload) {
    if (m_queuedReplies >= kMaxQueuedReplies) {
        return E_FAIL;
    }
    ComPtr<CCamerasShareMsg> message(new CCamerasShareMsg());
    message->payload = std::move(payload);
    m_queue.push_back(std::move(message));
    ++m_queuedReplies;
    return S_OK;
}

void CCamerasShareConnection::Queue(const ComPtr<CCamerasShareMsg>& frame) {
    if (m_queuedFrames >= kMaxQueuedFrames) {
        // The queue holds at most kMaxQueuedFrames + kMaxQueuedReplies messages: the walk is short.
        const auto oldest = std::find_if(m_queue.begin(), m_queue.end(),
                                         [](const auto& queued) { return queued->IsFrame(); });
        m_queue.erase(oldest);
        --m_queuedFrames;
    }
    m_queue.push_back(frame);
    ++m_queuedFrames;
}

std::size_t CCamerasShareConnection::QueuedBytes() const {
    std::size_t bytes = m_current ? m_current->payload.size() : 0;
    for (const ComPtr<CCamerasShareMsg>& queued : m_queue) {
        bytes += queued->payload.size();
    }
    return bytes;
}
