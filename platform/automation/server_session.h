// One client connection as the program serves it. Three threads share it: the server's socket
// thread reads its frames (ReadOne) and queues the calls, its own writer thread sends what is
// queued for it (a frame queued while nothing waits and the socket takes it at once leaves
// straight away), and the UI thread runs the calls (RunNextCall), calls the client's objects
// (CallClient) and finally releases what the client held (Close).
//
// Ownership: the server holds every live session; the remote stand-ins of the client's objects
// (remote_object.h) hold theirs too, so a stand-in the program keeps after the client went still
// answers, at once, that the connection ended.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "platform/automation/automation_server.h"
#include "platform/automation/variant_values.h"
#include "platform/com/connection_points.h"
#include "platform/ipc/automation_socket.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::automation {

// The studios (objects made by kCreateInstance) that the connections of one server hold
// together: every connection is of the program's user, whose cap ServerOptions::instanceLimit
// is. UI thread.
struct InstanceTally {
    std::size_t held = 0;
};

class ServerSession final : public ObjectExchange,
                            public std::enable_shared_from_this<ServerSession> {
public:
    // What the session tells its server, from any thread.
    struct Notices {
        std::function<void()> callsWaiting;  // calls to run, or the session ended
        std::function<void()> roomToRead;    // a saturated session ran one of its calls
    };
    ServerSession(ipc::AutomationConnection connection,
                  std::shared_ptr<const ServerOptions> options, Notices notices,
                  std::shared_ptr<InstanceTally> instances);
    ~ServerSession();
    ServerSession(const ServerSession&) = delete;
    ServerSession& operator=(const ServerSession&) = delete;

    void StartWriter();
    const ServerOptions& options() const { return *options_; }

    // Socket thread.
    int fd() const { return connection_.fd(); }
    // True while as many calls wait as the connection may queue: the socket thread stops
    // reading it until the UI thread ran some.
    bool Saturated() const;
    // Reads the frame that is waiting; a frame that cannot be read, or a peer that left, ends
    // the session.
    void ReadOne();

    // Any thread.
    void End();
    // Tells the client why (kClose, when the socket takes it at once), then ends.
    void EndWithNotice(HRESULT why);
    bool Ended() const;
    // When the client last sent a frame (or connected), on the platform's tick count.
    ULONGLONG LastHeard() const { return lastHeard_.load(); }
    // Hands a frame to the writer; false once the session ended. A queue beyond the limits (of
    // frames or of bytes) ends the session: that client is not reading.
    bool Queue(ipc::AutomationFrame frame);

    // UI thread.
    // Runs the oldest waiting call and answers it; false when none waits.
    bool RunNextCall();
    // Calls an object of the client and waits for the answer at most callTimeoutMs, or what is
    // left of the firing's budget (firing_budget.h), running the calls this client makes
    // meanwhile (except 16 such calls down, where it only waits). RPC_E_DISCONNECTED when the
    // connection ends first, RPC_E_TIMEOUT when the time runs out: a client that had its whole
    // call time-out is told so (kClose) and the connection ends. With the budget spent it waits
    // for nothing: RPC_E_TIMEOUT, an invocation sent one-way.
    HRESULT CallClient(ipc::AutomationFrame frame, ipc::AutomationFrame* reply);
    // Gives back one reference the program held to a client object.
    void ReleaseClientObject(std::uint32_t id);
    // Releases the objects whose last reference the client gave back while a call to it waited;
    // does nothing while one still waits.
    void ReleaseDeferred();
    // After End: withdraws the client's sinks and releases every object it held; joins the
    // writer.
    void Close();
    // Whether the client holds no object and no sink, and no call of it or to it is under way.
    bool HoldsNothing() const;

    HRESULT ImportObject(std::uint32_t id, IUnknown** object) override;
    std::uint32_t ExportObject(IUnknown* object) override;

private:
    struct HeldObject {
        ComPtr<IUnknown> object;
        std::uint32_t references = 0;
    };
    // Stand-ins for the client objects a call's arguments name, by id: each id sent gave one
    // reference, which its stand-in owns. Those the call does not take give theirs back.
    using GivenObjects = std::map<std::uint32_t, std::vector<ComPtr<IUnknown>>>;
    struct AdviseRecord {
        IID eventsIid;
        DWORD cookie;
        ComPtr<IConnectionPoint> point;
    };

    void WriteFrames();
    // Whether the socket takes a frame without blocking.
    bool TakesFrameNow() const;
    // Sends one frame; false when the connection failed (and the session ended).
    bool Transmit(const ipc::AutomationFrame& frame);
    void SignalWake();
    HRESULT AwaitReply(std::uint32_t callId, DWORD timeoutMs, ipc::AutomationFrame* reply);

    // The operations (server_operations.cpp). Each answers the HRESULT of the reply and appends
    // the results to `results`.
    void RunCall(ipc::AutomationFrame& call);
    void RunOperation(ipc::AutomationFrame& call);
    HRESULT RunCreateInstance(ipc::AutomationFrame& call,
                              std::vector<ipc::AutomationValue>* results);
    HRESULT RunGetActiveObject(ipc::AutomationFrame& call,
                               std::vector<ipc::AutomationValue>* results);
    HRESULT RunInvoke(ipc::AutomationFrame& call, std::vector<ipc::AutomationValue>* results);
    HRESULT RunGetIDsOfNames(ipc::AutomationFrame& call,
                             std::vector<ipc::AutomationValue>* results);
    HRESULT RunGetTypeInfo(ipc::AutomationFrame& call, std::vector<ipc::AutomationValue>* results);
    HRESULT RunQueryInterface(ipc::AutomationFrame& call);
    HRESULT RunAdvise(ipc::AutomationFrame& call, std::vector<ipc::AutomationValue>* results);
    HRESULT RunUnadvise(ipc::AutomationFrame& call);
    void ChangeReferences(std::uint32_t id, bool add);
    // The program object the id names; null when the id names none.
    IUnknown* FindObject(std::uint32_t id) const;
    // Whether the object answers the interface, itself or through the dispatch adapter.
    bool Answers(IUnknown* object, REFIID iid) const;

    ipc::AutomationConnection connection_;
    const std::shared_ptr<const ServerOptions> options_;
    const Notices notices_;
    kernel::UniqueFd wake_;  // an eventfd signalled whenever a call, an answer or the end arrives
    std::atomic<ULONGLONG> lastHeard_;

    mutable std::mutex lock_;  // guards the members down to the writer's
    bool ended_ = false;
    std::deque<ipc::AutomationFrame> calls_;
    std::map<std::uint32_t, std::optional<ipc::AutomationFrame>> awaited_;  // by call id
    std::deque<ipc::AutomationFrame> outgoing_;
    std::size_t outgoingBytes_ = 0;  // the estimated size of outgoing_
    std::condition_variable outgoingReady_;
    // Whether a frame is being sent: by the writer, or by the thread that queues when nothing
    // waits. One at a time, so frames leave in the order queued.
    bool sending_ = false;
    std::thread writer_;

    // UI thread only.
    std::map<std::uint32_t, HeldObject> objects_;  // by id
    std::map<IUnknown*, std::uint32_t> ids_;       // by the object's IUnknown identity
    std::set<std::uint32_t> createdIds_;           // those of objects_ made by kCreateInstance
    // The server's tally, to which createdIds_ count with the other connections' ids.
    const std::shared_ptr<InstanceTally> instances_;
    std::uint32_t lastObjectId_ = 0;
    std::uint32_t lastCallId_ = 0;
    std::vector<AdviseRecord> advises_;
    GivenObjects* givenObjects_ = nullptr;  // those of the call running now, innermost
    // Calls to the client waiting on this thread, innermost last. While one waits, the code that
    // made it (an event firing, perhaps of the very object a client lets go) is still running, so
    // objects whose last reference goes meanwhile wait in deferredReleases_ until none does.
    int clientCallDepth_ = 0;
    std::vector<ComPtr<IUnknown>> deferredReleases_;
    // Set by Close. A call still running then (the program ran a nested message loop that
    // closed the connection) must not leave anything behind in the tables.
    bool closed_ = false;
};

// Tells the client at the other end of `connection` why the program ends it, when the socket
// takes the notice at once; a client that does not read is not waited for.
void SendCloseNotice(ipc::AutomationConnection& connection, HRESULT why);

}  // namespace haldor::automation
