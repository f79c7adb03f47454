// One client of the camera sharing service: reads its requests frame by frame however the bytes
// arrive, and sends the replies and camera frames queued for it without ever waiting. Used only
// on the service thread.
//
// What a client can make the service hold is bounded: a request longer than kMaxRequestBytes
// closes the connection; a client that does not read loses its oldest queued frames beyond
// kMaxQueuedFrames, and one that asks without reading the answers is closed once
// kMaxQueuedReplies wait.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "outputs/cameras_share_message.h"
#include "platform/base/hresult.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/handles.h"
#include "platform/text/cstring.h"

class CCamerasShareConnection;

// What a connection's requests reach: the service that holds it.
class CamerasShareRequests {
public:
    // The payload of a complete request (at least 4 bytes: the tag).
    virtual HRESULT OnRequest(CCamerasShareConnection& connection, const BYTE* payload,
                              std::size_t length) = 0;

protected:
    ~CamerasShareRequests() = default;
};

class CCamerasShareConnection {
public:
    // Requests are a tag and a camera key: far less than this.
    static constexpr std::uint32_t kMaxRequestBytes = 64 * 1024;
    static constexpr std::size_t kMaxQueuedFrames = 4;
    static constexpr std::size_t kMaxQueuedReplies = 64;

    // Takes `socket`, which it closes; `peer` is the client's IPv4 address, `acceptedAt` when
    // it was taken (the platform's tick count).
    CCamerasShareConnection(HANDLE socket, std::uint32_t peer, ULONGLONG acceptedAt);
    ~CCamerasShareConnection();
    CCamerasShareConnection(const CCamerasShareConnection&) = delete;
    CCamerasShareConnection& operator=(const CCamerasShareConnection&) = delete;

    HANDLE Socket() const { return m_socket; }

    // Reads what has arrived and handles each complete request, then sends what it can. E_FAIL
    // once the connection is to be closed: the peer closed or failed, a request's length is 0
    // or above kMaxRequestBytes, a request failed, or replies piled up unread.
    HRESULT OnNetworkEvents(CamerasShareRequests& requests);
    // Sends what the socket takes now. E_FAIL when the peer has gone.
    HRESULT Flush();
    // True while queued bytes wait for the socket to take them.
    bool HasPendingOutput() const { return m_current || !m_queue.empty(); }

    // Queues a reply holding `payload`. E_FAIL when kMaxQueuedReplies wait already.
    HRESULT Reply(std::vector<BYTE> payload);
    // Queues a camera frame, dropping the oldest frame waiting when kMaxQueuedFrames do.
    void Queue(const ComPtr<CCamerasShareMsg>& frame);
    // The payload bytes of the messages waiting, the one being sent included.
    std::size_t QueuedBytes() const;

    std::uint32_t Peer() const { return m_peer; }
    ULONGLONG AcceptedAt() const { return m_acceptedAt; }

    CString subscription;  // the key of the camera this client receives; empty for none
    // Whether the client proved that it belongs (it knew the service's secret); until it does it
    // is told nothing.
    bool proven = false;

private:
    HRESULT ReadRequests(CamerasShareRequests& requests);
    // Takes the next queued message as the current one.
    void TakeNext();

    HANDLE m_socket;
    const std::uint32_t m_peer;
    const ULONGLONG m_acceptedAt;
    // Receiving: the 4-byte length, then the payload.
    BYTE m_lengthBytes[4] = {};
    std::vector<BYTE> m_received;
    std::uint32_t m_receivePosition = 0;
    std::uint32_t m_receiveLength = 0;
    bool m_receivingPayload = false;
    // Sending: the current message's length field, then its payload.
    ComPtr<CCamerasShareMsg> m_current;
    BYTE m_sendLengthBytes[4] = {};
    std::size_t m_sendPosition = 0;
    bool m_sendingPayload = false;
    std::deque<ComPtr<CCamerasShareMsg>> m_queue;
    std::size_t m_queuedFrames = 0;
    std::size_t m_queuedReplies = 0;
};
