#include "platform/automation/automation_client.h"

#include <poll.h>

#include <algorithm>
#include <map>
#include <utility>

#include "platform/automation/automation_protocol.h"
#include "platform/automation/client_activation.h"
#include "platform/automation/frame_arguments.h"
#include "platform/automation/registry_form.h"
#include "platform/clock/timed_wait.h"
#include "platform/com/error_info.h"

namespace haldor::automation {

namespace {

using ipc::AutomationFrame;
using ipc::AutomationValue;

constexpr std::uint16_t Op(Operation operation) {
    return static_cast<std::uint16_t>(operation);
}

// Call arguments, moved in (a value may own a descriptor, so it cannot be copied).
template <class... Values>
std::vector<AutomationValue> Arguments(Values&&... values) {
    std::vector<AutomationValue> arguments;
    arguments.reserve(sizeof...(values));
    (arguments.emplace_back(std::forward<Values>(values)), ...);
    return arguments;
}

}  // namespace

class AutomationClient::Implementation {
public:
    explicit Implementation(ipc::AutomationConnection connection)
        : connection_(std::move(connection)) {}

    // Sends a call and waits for its answer, serving the program's calls meanwhile.
    HRESULT Call(Operation operation, std::uint32_t object, std::vector<AutomationValue> arguments,
                 AutomationFrame* reply) {
        if (++lastCallId_ == 0) {
            ++lastCallId_;
        }
        AutomationFrame call{Op(operation), lastCallId_, object, std::move(arguments)};
        HRESULT hr = Send(call);
        if (FAILED(hr)) {
            return hr;
        }
        for (;;) {
            AutomationFrame frame;
            hr = Receive(&frame);
            if (FAILED(hr)) {
                return hr;
            }
            if (frame.operation == Op(Operation::kClose)) {
                return TakeClose(frame);
            }
            if (frame.operation != Op(Operation::kReply)) {
                Serve(frame);
            } else if (frame.callId == call.callId) {
                *reply = std::move(frame);
                return ReplyResult(*reply);
            }
        }
    }

    HRESULT SendOneWay(Operation operation, std::uint32_t object) {
        return Send(AutomationFrame{Op(operation), 0, object, {}});
    }

    HRESULT ServeCalls(DWORD timeoutMs) {
        TimedWait timer(timeoutMs);
        for (;;) {
            if (!connection_.IsConnected()) {
                return closeReason_;
            }
            pollfd waits[2] = {{connection_.fd(), POLLIN, 0}, {timer.WakeFd(), POLLIN, 0}};
            if (poll(waits, timer.WakeFd() < 0 ? 1 : 2, timer.PollTimeoutMs()) > 0 &&
                waits[0].revents != 0) {
                AutomationFrame frame;
                const HRESULT hr = Receive(&frame);
                if (FAILED(hr)) {
                    return hr;
                }
                if (frame.operation == Op(Operation::kClose)) {
                    return TakeClose(frame);
                }
                // A late answer to a call nobody waits for any more is dropped.
                if (frame.operation != Op(Operation::kReply)) {
                    Serve(frame);
                }
                continue;
            }
            timer.ConsumeWake();
            if (timer.Expired()) {
                return S_OK;
            }
        }
    }

    std::uint32_t AddLocalObject(LocalObject object, std::vector<IID> interfaces) {
        const std::uint32_t id = kClientObjectBit | ++lastLocalId_;
        locals_[id] = Local{std::move(object), std::move(interfaces), 0};
        return id;
    }

private:
    struct Local {
        LocalObject object;
        std::vector<IID> interfaces;
        std::uint32_t references = 0;  // held by the program
    };

    HRESULT Send(const AutomationFrame& frame) {
        if (!connection_.IsConnected()) {
            return closeReason_;
        }
        const DWORD error = connection_.Send(frame);
        if (error == ERROR_INVALID_DATA) {
            return E_INVALIDARG;  // over the frame caps; nothing was sent
        }
        if (error != ERROR_SUCCESS) {
            TakeWaitingClose();
            Disconnect();
            return closeReason_;
        }
        // Each id of ours that went out is a reference the program now holds.
        for (const AutomationValue& value : frame.arguments) {
            const auto* object = std::get_if<ipc::AutomationObjectId>(&value);
            const auto local = object ? locals_.find(object->id) : locals_.end();
            if (local != locals_.end()) {
                ++local->second.references;
            }
        }
        return S_OK;
    }

    HRESULT Receive(AutomationFrame* frame) {
        ipc::AutomationFrameError refused = ipc::AutomationFrameError::kNone;
        if (!connection_.IsConnected() || connection_.Receive(frame, &refused) != ERROR_SUCCESS) {
            // A program that sends what cannot be read is not talked to any longer either.
            Disconnect();
            return closeReason_;
        }
        return S_OK;
    }

    void Disconnect() { connection_ = ipc::AutomationConnection(); }

    // A program that ended the connection may have said why before it did: the reason waits in
    // what is left to read.
    void TakeWaitingClose() {
        for (;;) {
            pollfd readable{connection_.fd(), POLLIN, 0};
            AutomationFrame frame;
            ipc::AutomationFrameError refused = ipc::AutomationFrameError::kNone;
            if (poll(&readable, 1, 0) != 1 || (readable.revents & POLLIN) == 0 ||
                connection_.Receive(&frame, &refused) != ERROR_SUCCESS) {
                return;
            }
            if (frame.operation == Op(Operation::kClose)) {
                TakeClose(frame);
                return;
            }
        }
    }

    // The program ends the connection and says why: every call from now on answers that.
    HRESULT TakeClose(const AutomationFrame& notice) {
        const auto* why = ArgumentAt<std::int32_t>(notice, 0);
        closeReason_ = why != nullptr && FAILED(*why) ? *why : RPC_E_DISCONNECTED;
        Disconnect();
        return closeReason_;
    }

    // A call of the program on one of our objects.
    void Serve(AutomationFrame& call) {
        const auto local = locals_.find(call.objectId);
        std::vector<AutomationValue> results;
        HRESULT hr = E_INVALIDARG;
        switch (static_cast<Operation>(call.operation)) {
            case Operation::kAddRef:
            case Operation::kRelease:
                if (local != locals_.end()) {
                    ChangeReferences(local, call.operation == Op(Operation::kAddRef));
                }
                return;
            case Operation::kQueryInterface: {
                IID iid{};
                if (local != locals_.end() && GuidAt(call, 0, &iid)) {
                    hr = Answers(local->second, iid) ? S_OK : E_NOINTERFACE;
                }
                break;
            }
            case Operation::kInvoke:
                hr = local == locals_.end() ? E_INVALIDARG : Invoke(local->second, call, &results);
                break;
            default:
                hr = RPC_E_INVALIDMETHOD;
                break;
        }
        if (call.callId == 0) {
            return;
        }
        AutomationFrame reply{Op(Operation::kReply), call.callId, call.objectId, {}};
        reply.arguments.emplace_back(static_cast<std::int32_t>(hr));
        if (SUCCEEDED(hr)) {
            std::move(results.begin(), results.end(), std::back_inserter(reply.arguments));
        }
        Send(reply);
    }

    HRESULT Invoke(const Local& local, AutomationFrame& call,
                   std::vector<AutomationValue>* results) {
        IID iid{};
        const auto* id = ArgumentAt<std::int32_t>(call, 1);
        const auto* access = ArgumentAt<std::uint32_t>(call, 2);
        if (!GuidAt(call, 0, &iid) || id == nullptr || access == nullptr || *access > 0xFFFF) {
            return E_INVALIDARG;
        }
        if (!Answers(local, iid)) {
            return E_NOINTERFACE;
        }
        std::vector<AutomationValue> arguments;
        std::move(call.arguments.begin() + 3, call.arguments.end(), std::back_inserter(arguments));
        AutomationValue result;
        // The object may be dropped while it runs (a nested release); it runs from a copy.
        const LocalObject object = local.object;
        const HRESULT hr = object(iid, *id, static_cast<WORD>(*access), arguments, &result);
        if (SUCCEEDED(hr) && !std::holds_alternative<ipc::AutomationEmpty>(result)) {
            results->push_back(std::move(result));
        }
        return hr;
    }

    static bool Answers(const Local& local, REFIID iid) {
        return iid == IID_IUnknown || iid == IID_IDispatch ||
               std::find(local.interfaces.begin(), local.interfaces.end(), iid) !=
                   local.interfaces.end();
    }

    void ChangeReferences(std::map<std::uint32_t, Local>::iterator local, bool add) {
        if (add) {
            ++local->second.references;
        } else if (local->second.references > 0 && --local->second.references == 0) {
            locals_.erase(local);
        }
    }

    ipc::AutomationConnection connection_;
    // What calls answer once the connection is gone: the reason the program gave, if it gave one.
    HRESULT closeReason_ = RPC_E_DISCONNECTED;
    std::map<std::uint32_t, Local> locals_;
    std::uint32_t lastLocalId_ = 0;
    std::uint32_t lastCallId_ = 0;
};

HRESULT AutomationClient::Connect(REFCLSID clsid, DWORD timeoutMs,
                                  std::unique_ptr<AutomationClient>* client) {
    if (client == nullptr) {
        return E_POINTER;
    }
    ipc::AutomationConnection connection;
    const DWORD error = ipc::ConnectAutomation(RegistryForm(clsid), &connection);
    if (error == ERROR_FILE_NOT_FOUND) {
        const HRESULT hr = ActivateServer(clsid, timeoutMs, &connection);
        if (FAILED(hr)) {
            return hr;
        }
    } else if (error != ERROR_SUCCESS) {
        return HRESULT_FROM_WIN32(error);
    }
    *client = std::make_unique<AutomationClient>(std::move(connection));
    return S_OK;
}

AutomationClient::AutomationClient(ipc::AutomationConnection connection)
    : implementation_(std::make_unique<Implementation>(std::move(connection))) {}

AutomationClient::~AutomationClient() = default;

namespace {

HRESULT ObjectResult(const AutomationFrame& reply, HRESULT hr, RemoteObject* object) {
    const auto* id = ArgumentAt<ipc::AutomationObjectId>(reply, 1);
    if (SUCCEEDED(hr) && id == nullptr) {
        hr = RPC_E_INVALIDMETHOD;
    }
    *object = SUCCEEDED(hr) ? id->id : 0;
    return hr;
}

}  // namespace

HRESULT AutomationClient::CreateInstance(REFCLSID clsid, RemoteObject* object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    AutomationFrame reply;
    const HRESULT hr = implementation_->Call(
        Operation::kCreateInstance, 0, Arguments(ipc::AutomationText(RegistryForm(clsid))), &reply);
    return ObjectResult(reply, hr, object);
}

HRESULT AutomationClient::GetActiveObject(REFCLSID clsid, RemoteObject* object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    AutomationFrame reply;
    const HRESULT hr =
        implementation_->Call(Operation::kGetActiveObject, 0,
                              Arguments(ipc::AutomationText(RegistryForm(clsid))), &reply);
    return ObjectResult(reply, hr, object);
}

HRESULT AutomationClient::Invoke(RemoteObject object, REFIID iid, DISPID id, WORD access,
                                 std::vector<AutomationValue> arguments, AutomationValue* result) {
    std::vector<AutomationValue> sent;
    sent.reserve(arguments.size() + 3);
    sent.emplace_back(ipc::AutomationText(RegistryForm(iid)));
    sent.emplace_back(static_cast<std::int32_t>(id));
    sent.emplace_back(static_cast<std::uint32_t>(access));
    std::move(arguments.begin(), arguments.end(), std::back_inserter(sent));
    AutomationFrame reply;
    const HRESULT hr = implementation_->Call(Operation::kInvoke, object, std::move(sent), &reply);
    if (result != nullptr) {
        *result = (SUCCEEDED(hr) && reply.arguments.size() > 1) ? std::move(reply.arguments[1])
                                                                : AutomationValue();
    }
    // Why a call failed reaches this thread's error object, as the program's thread held it.
    const auto* why = FAILED(hr) ? ArgumentAt<ipc::AutomationText>(reply, 1) : nullptr;
    if (why != nullptr && *why && !(*why)->empty()) {
        com::FailBecause(hr, **why);
    } else {
        SetErrorInfo(0, nullptr);
    }
    return hr;
}

HRESULT AutomationClient::GetIDsOfNames(RemoteObject object, REFIID iid, std::u16string_view name,
                                        DISPID* id) {
    if (id == nullptr) {
        return E_POINTER;
    }
    AutomationFrame reply;
    HRESULT hr = implementation_->Call(Operation::kGetIDsOfNames, object,
                                       Arguments(ipc::AutomationText(RegistryForm(iid)),
                                                 ipc::AutomationText(std::u16string(name))),
                                       &reply);
    const auto* answered = ArgumentAt<std::int32_t>(reply, 1);
    if (SUCCEEDED(hr) && answered == nullptr) {
        hr = RPC_E_INVALIDMETHOD;
    }
    *id = SUCCEEDED(hr) ? *answered : DISPID_UNKNOWN;
    return hr;
}

HRESULT AutomationClient::GetTypeInfo(RemoteObject object, std::vector<RemoteMember>* members) {
    if (members == nullptr) {
        return E_POINTER;
    }
    members->clear();
    AutomationFrame reply;
    const HRESULT hr = implementation_->Call(Operation::kGetTypeInfo, object, {}, &reply);
    if (FAILED(hr)) {
        return hr;
    }
    const auto* described = ArgumentAt<ipc::AutomationTextArray>(reply, 1);
    if (described == nullptr) {
        return RPC_E_INVALIDMETHOD;
    }
    for (const ipc::AutomationText& text : described->elements) {
        RemoteMember member;
        if (!text || !ParseMemberDescription(*text, &member)) {
            members->clear();
            return RPC_E_INVALIDMETHOD;
        }
        members->push_back(std::move(member));
    }
    return S_OK;
}

HRESULT AutomationClient::AddRef(RemoteObject object) {
    return implementation_->SendOneWay(Operation::kAddRef, object);
}

HRESULT AutomationClient::Release(RemoteObject object) {
    return implementation_->SendOneWay(Operation::kRelease, object);
}

std::uint32_t AutomationClient::AddLocalObject(LocalObject object, std::vector<IID> interfaces) {
    return implementation_->AddLocalObject(std::move(object), std::move(interfaces));
}

HRESULT AutomationClient::Advise(RemoteObject object, REFIID eventsIid, std::uint32_t sink,
                                 DWORD* cookie) {
    if (cookie == nullptr) {
        return E_POINTER;
    }
    AutomationFrame reply;
    HRESULT hr = implementation_->Call(
        Operation::kAdvise, object,
        Arguments(ipc::AutomationText(RegistryForm(eventsIid)), ipc::AutomationObjectId{sink}),
        &reply);
    const auto* answered = ArgumentAt<std::uint32_t>(reply, 1);
    if (SUCCEEDED(hr) && answered == nullptr) {
        hr = RPC_E_INVALIDMETHOD;
    }
    *cookie = SUCCEEDED(hr) ? *answered : 0;
    return hr;
}

HRESULT AutomationClient::Unadvise(RemoteObject object, REFIID eventsIid, DWORD cookie) {
    AutomationFrame reply;
    return implementation_->Call(
        Operation::kUnadvise, object,
        Arguments(ipc::AutomationText(RegistryForm(eventsIid)), static_cast<std::uint32_t>(cookie)),
        &reply);
}

HRESULT AutomationClient::ServeCalls(DWORD timeoutMs) {
    return implementation_->ServeCalls(timeoutMs);
}

}  // namespace haldor::automation
