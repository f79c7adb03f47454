// The camera sharing service: lets other programs connect over TCP to take the pictures of the
// cameras this host has open. A client asks for the list of shared cameras, subscribes to one by
// its key, and from then on receives each frame of that camera. Start listens on a port and runs
// the service thread, which takes up to kMaxConnections clients and does all socket work;
// deleting the service ends its thread and closes the listener and every connection, so the port
// is free again.
//
// The frame threads of the cameras hand their frames over with SendCommand, which never waits
// for the service thread: that thread calls into the program (EnableSourcesByName) under the
// program's locks, which a frame thread's owner may hold while it stops that frame thread.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "common/threads/worker_thread.h"
#include "outputs/cameras_share_connection.h"
#include "outputs/cameras_share_owner.h"
#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"
#include "platform/net/tcp_listener.h"

class CCamerasShare : public CAMThread2, private CamerasShareRequests {
public:
    // Each connection is a descriptor the service holds until it ends; peers must not make it
    // hold any number of them, nor take every place from the others. A client that proves itself
    // beyond these bounds (of all clients, and of those from one address) is turned away.
    static constexpr std::size_t kMaxConnections = 31;
    static constexpr std::size_t kMaxConnectionsPerPeer = 16;
    // Newcomers are held until they prove themselves, at most this long (on the platform clock)
    // and at most this many at once: one beyond turns the longest waiting away, so connections
    // that never prove anything cannot keep a client that does out.
    static constexpr ULONGLONG kProofTimeMs = 5000;
    static constexpr std::size_t kMaxNewcomers = 8;
    // Frames handed over and not yet taken by the service thread; older ones are dropped.
    static constexpr std::size_t kMaxPendingFrames = 8;

    // `secret`: what a client proves itself with; `owner` (may be null: nothing listed, nothing
    // grabbed) lives as long as the service.
    explicit CCamerasShare(CString secret, std::unique_ptr<CamerasShareOwner> owner = nullptr);
    // Ends the service thread, then closes the listener and the connections.
    ~CCamerasShare() override;

    // Listens on `port` of `address` (dotted IPv4) and starts the service thread. The listening
    // error as an HRESULT (the port is taken, say), so that the caller tries another port; E_FAIL
    // when the thread cannot be created; E_UNEXPECTED when the service runs already;
    // E_INVALIDARG without a secret, since nobody could then prove anything.
    HRESULT Start(WORD port, const char* address = haldor::net::kLoopbackAddress);

    // Hands the frame `message` (a CCamerasShareMsg) of the camera `key` to the service thread,
    // which sends it to that camera's subscribers, and returns at once. E_POINTER without either,
    // E_INVALIDARG for a message of another kind, E_FAIL while the thread does not run.
    HRESULT SendCommand(const CString& key, IUnknown* message);

    // The port listened on; 0 before a successful Start.
    WORD Port() const { return m_port; }
    // The connections held now (newcomers included), and the bytes queued for them (asked on the
    // service thread, which alone keeps them); 0 when the service does not run.
    LONG ConnectionCount();
    LONG QueuedBytes();

private:
    DWORD ThreadProc() override;
    HRESULT OnRequest(CCamerasShareConnection& connection, const BYTE* payload,
                      std::size_t length) override;
    // A newcomer's first request: the proof, or the end of the connection.
    HRESULT Prove(CCamerasShareConnection& connection, const BYTE* payload, std::size_t length);
    HRESULT ReplyList(CCamerasShareConnection& connection);
    HRESULT Subscribe(CCamerasShareConnection& connection, const BYTE* payload, std::size_t length);
    void TakeConnections();
    // Turns away the newcomers that waited too long, or the longest waiting beyond
    // kMaxNewcomers.
    void TurnAwayNewcomers();
    void DeliverFrames();
    void ServeConnections();
    void CloseAll();

    const CString m_secret;
    std::unique_ptr<CamerasShareOwner> m_owner;
    WORD m_port = 0;
    HANDLE m_listener = nullptr;
    HANDLE m_framesEvent = nullptr;  // auto reset: frames were handed over
    // The service thread's while it runs.
    std::vector<std::unique_ptr<CCamerasShareConnection>> m_connections;

    CCritSec m_handOverLock;
    std::deque<std::pair<CString, ComPtr<CCamerasShareMsg>>> m_pendingFrames;  // under the lock
};
