#include "platform/automation/server_session.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <variant>

#include "platform/automation/automation_protocol.h"
#include "platform/automation/firing_budget.h"
#include "platform/automation/remote_object.h"
#include "platform/clock/clock.h"
#include "platform/clock/timed_wait.h"

namespace haldor::automation {

using ipc::AutomationFrame;

namespace {

// Calls to the client nested deeper than this only wait for their answer: a client that answers
// every call with one that makes the program call it again would otherwise grow the UI thread's
// stack without end.
constexpr int kMaxServingDepth = 16;

// What a frame waiting to be sent costs, roughly: its texts and arrays, which may be large, and a
// fixed part for everything else.
std::size_t EstimatedBytes(const AutomationFrame& frame) {
    const auto textBytes = [](const ipc::AutomationText& text) {
        return sizeof text + (text ? text->size() * sizeof(char16_t) : 0);
    };
    std::size_t bytes = sizeof frame;
    for (const ipc::AutomationValue& value : frame.arguments) {
        bytes += sizeof value;
        if (const auto* text = std::get_if<ipc::AutomationText>(&value)) {
            bytes += textBytes(*text);
        } else if (const auto* array = std::get_if<ipc::AutomationTextArray>(&value)) {
            for (const ipc::AutomationText& element : array->elements) {
                bytes += textBytes(element);
            }
        }
    }
    return bytes;
}

}  // namespace

ServerSession::ServerSession(ipc::AutomationConnection connection,
                             std::shared_ptr<const ServerOptions> options, Notices notices,
                             std::shared_ptr<InstanceTally> instances)
    : connection_(std::move(connection)),
      options_(std::move(options)),
      notices_(std::move(notices)),
      wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      lastHeard_(GetTickCount64()),
      instances_(std::move(instances)) {}

ServerSession::~ServerSession() {
    End();
    if (writer_.joinable()) {
        writer_.join();
    }
}

void ServerSession::StartWriter() {
    writer_ = std::thread([this] { WriteFrames(); });
}

bool ServerSession::Saturated() const {
    std::lock_guard lock(lock_);
    return calls_.size() >= options_->pendingCallLimit;
}

void ServerSession::ReadOne() {
    AutomationFrame frame;
    ipc::AutomationFrameError refused = ipc::AutomationFrameError::kNone;
    if (connection_.Receive(&frame, &refused) != ERROR_SUCCESS) {
        // A peer that sends what cannot be read is not one to keep talking to.
        End();
        return;
    }
    lastHeard_ = GetTickCount64();
    const bool answer = frame.operation == static_cast<std::uint16_t>(Operation::kReply);
    {
        std::lock_guard lock(lock_);
        if (answer) {
            // Only an answer somebody waits for is kept; anything else would pile up.
            const auto awaited = awaited_.find(frame.callId);
            if (awaited == awaited_.end() || awaited->second) {
                return;
            }
            awaited->second = std::move(frame);
        } else {
            calls_.push_back(std::move(frame));
        }
    }
    // The UI thread waiting for an answer, or for the client's calls meanwhile, wakes on this;
    // a call also needs the message loop when nobody waits.
    SignalWake();
    if (!answer) {
        notices_.callsWaiting();
    }
}

void ServerSession::End() {
    {
        std::lock_guard lock(lock_);
        if (ended_) {
            return;
        }
        ended_ = true;
    }
    // Unblocks a writer stuck on a client that stopped reading, and tells the client at once.
    if (connection_.IsConnected()) {
        shutdown(connection_.fd(), SHUT_RDWR);
    }
    outgoingReady_.notify_all();
    SignalWake();
    notices_.callsWaiting();
}

void ServerSession::EndWithNotice(HRESULT why) {
    if (!Ended()) {
        SendCloseNotice(connection_, why);
    }
    End();
}

bool ServerSession::Ended() const {
    std::lock_guard lock(lock_);
    return ended_;
}

bool ServerSession::Queue(AutomationFrame frame) {
    const std::size_t bytes = EstimatedBytes(frame);
    {
        std::unique_lock lock(lock_);
        if (ended_) {
            return false;
        }
        // With nothing waiting and nothing being sent, a frame the socket takes at once goes
        // now, which spares the writer's wake-up on every answer; the writer takes over as soon
        // as the client falls behind.
        if (outgoing_.empty() && !sending_) {
            sending_ = true;
            lock.unlock();
            const bool direct = TakesFrameNow();
            const bool sent = direct && Transmit(frame);
            lock.lock();
            sending_ = false;
            outgoingReady_.notify_one();
            if (direct) {
                return sent;
            }
            if (ended_) {
                return false;
            }
        }
        if (outgoing_.size() < options_->outgoingQueueLimit &&
            outgoingBytes_ + bytes <= options_->outgoingByteLimit) {
            outgoingBytes_ += bytes;
            outgoing_.push_back(std::move(frame));
            outgoingReady_.notify_one();
            return true;
        }
    }
    End();
    return false;
}

bool ServerSession::TakesFrameNow() const {
    pollfd writable{connection_.fd(), POLLOUT, 0};
    return poll(&writable, 1, 0) == 1 && (writable.revents & POLLOUT) != 0;
}

void ServerSession::WriteFrames() {
    for (;;) {
        AutomationFrame frame;
        {
            std::unique_lock lock(lock_);
            outgoingReady_.wait(lock,
                                [this] { return ended_ || (!outgoing_.empty() && !sending_); });
            if (ended_) {
                return;
            }
            frame = std::move(outgoing_.front());
            outgoing_.pop_front();
            outgoingBytes_ -= EstimatedBytes(frame);
            sending_ = true;
        }
        const bool sent = Transmit(frame);
        {
            std::lock_guard lock(lock_);
            sending_ = false;
        }
        if (!sent) {
            return;
        }
    }
}

bool ServerSession::Transmit(const AutomationFrame& frame) {
    const DWORD error = connection_.Send(frame);
    if (error == ERROR_INVALID_DATA) {
        // Too large to send: the call it answers fails instead of waiting for ever.
        const std::int32_t failure = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
        if (frame.operation == static_cast<std::uint16_t>(Operation::kReply)) {
            AutomationFrame answer{frame.operation, frame.callId, frame.objectId, {}};
            answer.arguments.emplace_back(failure);
            return Transmit(answer);
        }
        if (frame.callId != 0) {
            {
                std::lock_guard lock(lock_);
                const auto awaited = awaited_.find(frame.callId);
                if (awaited != awaited_.end()) {
                    awaited->second = AutomationFrame{
                        static_cast<std::uint16_t>(Operation::kReply), frame.callId, 0, {}};
                    awaited->second->arguments.emplace_back(failure);
                }
            }
            SignalWake();
        }
        return true;
    }
    if (error != ERROR_SUCCESS) {
        End();
        return false;
    }
    return true;
}

void ServerSession::SignalWake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_.get(), &one, sizeof one);
}

bool ServerSession::RunNextCall() {
    AutomationFrame call;
    bool wasSaturated = false;
    {
        std::lock_guard lock(lock_);
        if (ended_ || calls_.empty()) {
            return false;
        }
        wasSaturated = calls_.size() >= options_->pendingCallLimit;
        call = std::move(calls_.front());
        calls_.pop_front();
    }
    if (wasSaturated) {
        notices_.roomToRead();
    }
    RunCall(call);
    return true;
}

HRESULT ServerSession::CallClient(AutomationFrame frame, AutomationFrame* reply) {
    if (Ended()) {
        return RPC_E_DISCONNECTED;
    }
    const ULONGLONG patience = FiringBudget::TimeLeft(options_->callTimeoutMs);
    if (patience == 0) {
        // The firing this call belongs to spent its time on other clients: an event still
        // reaches this one, but no answer is waited for.
        if (frame.operation == static_cast<std::uint16_t>(Operation::kInvoke)) {
            frame.callId = 0;
            Queue(std::move(frame));
        }
        return RPC_E_TIMEOUT;
    }
    if (++lastCallId_ == 0) {
        ++lastCallId_;
    }
    const std::uint32_t callId = lastCallId_;
    frame.callId = callId;
    {
        std::lock_guard lock(lock_);
        awaited_[callId];
    }
    ++clientCallDepth_;
    const HRESULT hr = Queue(std::move(frame))
                           ? AwaitReply(callId, static_cast<DWORD>(patience), reply)
                           : RPC_E_DISCONNECTED;
    if (hr == RPC_E_TIMEOUT && patience >= options_->callTimeoutMs) {
        // A client that let a call go unanswered for all its time is not waited for again: each
        // of its sinks would stall the program as long, whatever else it sends meanwhile.
        EndWithNotice(RPC_E_TIMEOUT);
    }
    if (--clientCallDepth_ == 0 && !deferredReleases_.empty()) {
        notices_.callsWaiting();  // the server releases them once this caller has returned
    }
    std::lock_guard lock(lock_);
    awaited_.erase(callId);
    return hr;
}

HRESULT ServerSession::AwaitReply(std::uint32_t callId, DWORD timeoutMs, AutomationFrame* reply) {
    TimedWait timer(timeoutMs);
    for (;;) {
        {
            std::lock_guard lock(lock_);
            std::optional<AutomationFrame>& answer = awaited_[callId];
            if (answer) {
                *reply = std::move(*answer);
                return S_OK;
            }
            if (ended_) {
                return RPC_E_DISCONNECTED;
            }
        }
        // The client may call us before it answers (calls nest); serve it meanwhile.
        if (clientCallDepth_ <= kMaxServingDepth && RunNextCall()) {
            continue;
        }
        if (timer.Expired()) {
            return RPC_E_TIMEOUT;
        }
        pollfd waits[2] = {{wake_.get(), POLLIN, 0}, {timer.WakeFd(), POLLIN, 0}};
        poll(waits, timer.WakeFd() < 0 ? 1 : 2, timer.PollTimeoutMs());
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(wake_.get(), &count, sizeof count);
        timer.ConsumeWake();
    }
}

void ServerSession::ReleaseClientObject(std::uint32_t id) {
    Queue(AutomationFrame{static_cast<std::uint16_t>(Operation::kRelease), 0, id, {}});
}

void ServerSession::ReleaseDeferred() {
    if (clientCallDepth_ == 0) {
        std::vector<ComPtr<IUnknown>> released = std::move(deferredReleases_);
        deferredReleases_.clear();
    }
}

void ServerSession::Close() {
    closed_ = true;
    End();
    if (writer_.joinable()) {
        writer_.join();
    }
    // Sinks first: withdrawing them releases the stand-ins, which only queue (and drop) frames.
    std::vector<AdviseRecord> advises = std::move(advises_);
    advises_.clear();
    for (AdviseRecord& advise : advises) {
        advise.point->Unadvise(advise.cookie);
    }
    advises.clear();
    std::map<std::uint32_t, HeldObject> objects = std::move(objects_);
    objects_.clear();
    ids_.clear();
    instances_->held -= createdIds_.size();
    createdIds_.clear();
    objects.clear();
    std::vector<ComPtr<IUnknown>> deferred = std::move(deferredReleases_);
    deferredReleases_.clear();
    deferred.clear();
    std::lock_guard lock(lock_);
    calls_.clear();
    outgoing_.clear();
    outgoingBytes_ = 0;
}

bool ServerSession::HoldsNothing() const {
    if (!objects_.empty() || !advises_.empty() || clientCallDepth_ != 0) {
        return false;
    }
    std::lock_guard lock(lock_);
    return calls_.empty() && awaited_.empty();
}

void SendCloseNotice(ipc::AutomationConnection& connection, HRESULT why) {
    pollfd writable{connection.fd(), POLLOUT, 0};
    if (!connection.IsConnected() || poll(&writable, 1, 0) != 1 ||
        (writable.revents & POLLOUT) == 0) {
        return;
    }
    AutomationFrame notice{static_cast<std::uint16_t>(Operation::kClose), 0, 0, {}};
    notice.arguments.emplace_back(static_cast<std::int32_t>(why));
    connection.Send(notice);
}

HRESULT ServerSession::ImportObject(std::uint32_t id, IUnknown** object) {
    if ((id & kClientObjectBit) != 0) {
        if (givenObjects_ != nullptr) {
            std::vector<ComPtr<IUnknown>>& standIns = (*givenObjects_)[id];
            if (!standIns.empty()) {
                *object = standIns.back().Detach();
                standIns.pop_back();
                return S_OK;
            }
        }
        return MakeRemoteObject(shared_from_this(), id, object);
    }
    IUnknown* found = FindObject(id);
    if (found == nullptr) {
        return E_INVALIDARG;
    }
    found->AddRef();
    *object = found;
    return S_OK;
}

std::uint32_t ServerSession::ExportObject(IUnknown* object) {
    std::uint32_t clientId = 0;
    if (IsRemoteObjectOf(object, this, &clientId)) {
        return clientId;
    }
    if (closed_) {
        return 0;  // nothing would release what a closed connection takes
    }
    ComPtr<IUnknown> identity;
    if (FAILED(object->QueryInterface(IID_IUnknown,
                                      reinterpret_cast<void**>(identity.GetAddressOf())))) {
        identity = object;
    }
    const auto known = ids_.find(identity.Get());
    if (known != ids_.end()) {
        HeldObject& held = objects_[known->second];
        if (held.references != UINT32_MAX) {
            ++held.references;
        }
        return known->second;
    }
    if (lastObjectId_ + 1 == kClientObjectBit) {
        return 0;  // the ids of this connection's objects are spent: it gets no object
    }
    const std::uint32_t id = ++lastObjectId_;
    ids_[identity.Get()] = id;
    objects_[id] = HeldObject{std::move(identity), 1};
    return id;
}

IUnknown* ServerSession::FindObject(std::uint32_t id) const {
    const auto found = objects_.find(id);
    return found == objects_.end() ? nullptr : found->second.object.Get();
}

void ServerSession::ChangeReferences(std::uint32_t id, bool add) {
    const auto found = objects_.find(id);
    if (found == objects_.end()) {
        return;
    }
    if (add) {
        // A client that adds more references than a count holds keeps the object; no more.
        if (found->second.references != UINT32_MAX) {
            ++found->second.references;
        }
        return;
    }
    if (--found->second.references == 0) {
        ComPtr<IUnknown> released = std::move(found->second.object);
        ids_.erase(released.Get());
        instances_->held -= createdIds_.erase(found->first);
        objects_.erase(found);
        if (clientCallDepth_ > 0) {
            deferredReleases_.push_back(std::move(released));
        }
    }
}

}  // namespace haldor::automation
