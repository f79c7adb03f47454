// The operations a client's frames ask for, run on the UI thread (server_session.h).
#include <utility>
#include <vector>

#include "platform/automation/automation_protocol.h"
#include "platform/automation/frame_arguments.h"
#include "platform/automation/remote_object.h"
#include "platform/automation/server_session.h"
#include "platform/automation/type_description.h"
#include "platform/com/class_table.h"

namespace haldor::automation {

namespace {

using ipc::AutomationFrame;
using ipc::AutomationValue;

// VARIANTs made from a call's arguments, cleared when they go.
class ArgumentVariants {
public:
    ~ArgumentVariants() {
        for (VARIANT& value : values_) {
            VariantClear(&value);
        }
    }
    // Arguments from `first` on, last first as DISPPARAMS holds them.
    HRESULT Take(AutomationFrame& call, std::size_t first, ObjectExchange& objects) {
        const std::size_t count = call.arguments.size() - std::min(first, call.arguments.size());
        values_.resize(count);
        for (VARIANT& value : values_) {
            VariantInit(&value);
        }
        for (std::size_t i = 0; i < count; ++i) {
            const HRESULT hr =
                ValueToVariant(call.arguments[first + i], objects, &values_[count - 1 - i]);
            if (FAILED(hr)) {
                return hr;
            }
        }
        return S_OK;
    }
    DISPPARAMS Parameters() {
        return DISPPARAMS{values_.data(), nullptr, static_cast<UINT>(values_.size()), 0};
    }

private:
    std::vector<VARIANT> values_;
};

bool HasReturnValue(const TypeLibraryMember& member) {
    return !member.params.empty() && member.params.back().retval;
}

}  // namespace

void ServerSession::RunCall(AutomationFrame& call) {
    GivenObjects given;
    for (const AutomationValue& argument : call.arguments) {
        const auto* object = std::get_if<ipc::AutomationObjectId>(&argument);
        ComPtr<IUnknown> standIn;
        if (object != nullptr && (object->id & kClientObjectBit) != 0 &&
            SUCCEEDED(MakeRemoteObject(shared_from_this(), object->id, standIn.GetAddressOf()))) {
            given[object->id].push_back(std::move(standIn));
        }
    }
    GivenObjects* const outer = std::exchange(givenObjects_, &given);
    RunOperation(call);
    givenObjects_ = outer;
}

void ServerSession::RunOperation(AutomationFrame& call) {
    std::vector<AutomationValue> results;
    HRESULT hr = RPC_E_INVALIDMETHOD;
    switch (static_cast<Operation>(call.operation)) {
        case Operation::kAddRef:
        case Operation::kRelease:
            ChangeReferences(call.objectId,
                             static_cast<Operation>(call.operation) == Operation::kAddRef);
            return;
        case Operation::kCreateInstance:
            hr = RunCreateInstance(call, &results);
            break;
        case Operation::kGetActiveObject:
            hr = RunGetActiveObject(call, &results);
            break;
        case Operation::kInvoke:
            hr = RunInvoke(call, &results);
            break;
        case Operation::kGetIDsOfNames:
            hr = RunGetIDsOfNames(call, &results);
            break;
        case Operation::kGetTypeInfo:
            hr = RunGetTypeInfo(call, &results);
            break;
        case Operation::kQueryInterface:
            hr = RunQueryInterface(call);
            break;
        case Operation::kAdvise:
            hr = RunAdvise(call, &results);
            break;
        case Operation::kUnadvise:
            hr = RunUnadvise(call);
            break;
        case Operation::kReply:
        case Operation::kClose:  // the program's notice; a client has nothing to close with it
            break;
    }
    if (call.callId == 0) {
        return;
    }
    AutomationFrame reply{
        static_cast<std::uint16_t>(Operation::kReply), call.callId, call.objectId, {}};
    reply.arguments.emplace_back(static_cast<std::int32_t>(hr));
    if (SUCCEEDED(hr)) {
        for (AutomationValue& result : results) {
            reply.arguments.push_back(std::move(result));
        }
    }
    Queue(std::move(reply));
}

HRESULT ServerSession::RunCreateInstance(AutomationFrame& call,
                                         std::vector<AutomationValue>* results) {
    CLSID clsid{};
    if (!GuidAt(call, 0, &clsid)) {
        return E_INVALIDARG;
    }
    // Only the class this program serves: the class table would also make the in-process
    // classes it knows, which were never meant for other programs.
    if (clsid != options_->classId) {
        return REGDB_E_CLASSNOTREG;
    }
    // Each object is a studio of its own, with its threads, engines and files: the user's
    // connections together hold a few, however many connections they open.
    if (instances_->held >= options_->instanceLimit) {
        return HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_QUOTA);
    }
    ComPtr<IUnknown> object;
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                        reinterpret_cast<void**>(object.GetAddressOf()));
    if (SUCCEEDED(hr)) {
        const std::uint32_t id = ExportObject(object.Get());
        if (id != 0 && createdIds_.insert(id).second) {
            ++instances_->held;
        }
        results->emplace_back(ipc::AutomationObjectId{id});
    }
    return hr;
}

HRESULT ServerSession::RunGetActiveObject(AutomationFrame& call,
                                          std::vector<AutomationValue>* results) {
    CLSID clsid{};
    if (!GuidAt(call, 0, &clsid)) {
        return E_INVALIDARG;
    }
    ComPtr<IUnknown> object;
    const HRESULT hr = GetActiveObject(clsid, object.GetAddressOf());
    if (SUCCEEDED(hr)) {
        results->emplace_back(ipc::AutomationObjectId{ExportObject(object.Get())});
    }
    return hr;
}

HRESULT ServerSession::RunInvoke(AutomationFrame& call, std::vector<AutomationValue>* results) {
    const ComPtr<IUnknown> object = FindObject(call.objectId);
    IID iid{};
    const auto* id = ArgumentAt<std::int32_t>(call, 1);
    const auto* access = ArgumentAt<std::uint32_t>(call, 2);
    if (object == nullptr || !GuidAt(call, 0, &iid) || id == nullptr || access == nullptr ||
        *access > 0xFFFF) {
        return E_INVALIDARG;
    }
    const TypeLibraryInterface* type =
        options_->typeLibrary ? FindInterface(*options_->typeLibrary, iid) : nullptr;
    if (type == nullptr || !Answers(object.Get(), iid)) {
        return E_NOINTERFACE;
    }
    ComPtr<IDispatch> dispatch;
    if (FAILED(object->QueryInterface(IID_IDispatch,
                                      reinterpret_cast<void**>(dispatch.GetAddressOf()))) &&
        options_->dispatchAdapter) {
        dispatch = options_->dispatchAdapter(object.Get());
    }
    if (!dispatch) {
        return E_NOINTERFACE;
    }
    // The call's objects are lent to the program for this call; unknown ids refuse it whole.
    ArgumentVariants arguments;
    if (FAILED(arguments.Take(call, 3, *this))) {
        return E_INVALIDARG;
    }
    DISPPARAMS parameters = arguments.Parameters();
    const TypeLibraryMember* member = nullptr;
    HRESULT hr =
        FindCheckedMember(*type, *id, static_cast<WORD>(*access), &parameters, nullptr, &member);
    if (FAILED(hr)) {
        return hr;
    }
    VARIANT result;
    VariantInit(&result);
    hr = dispatch->Invoke(*id, iid, LOCALE_USER_DEFAULT, static_cast<WORD>(*access), &parameters,
                          &result, nullptr, nullptr);
    if (SUCCEEDED(hr) && HasReturnValue(*member)) {
        AutomationValue value;
        const HRESULT converted = VariantToValue(result, *this, &value);
        hr = FAILED(converted) ? converted : hr;
        results->push_back(std::move(value));
    }
    VariantClear(&result);
    return hr;
}

HRESULT ServerSession::RunGetIDsOfNames(AutomationFrame& call,
                                        std::vector<AutomationValue>* results) {
    const ComPtr<IUnknown> object = FindObject(call.objectId);
    IID iid{};
    const auto* name = ArgumentAt<ipc::AutomationText>(call, 1);
    if (object == nullptr || !GuidAt(call, 0, &iid) || name == nullptr || !*name) {
        return E_INVALIDARG;
    }
    const TypeLibraryInterface* type =
        options_->typeLibrary ? FindInterface(*options_->typeLibrary, iid) : nullptr;
    if (type == nullptr || !Answers(object.Get(), iid)) {
        return E_NOINTERFACE;
    }
    std::u16string text = **name;
    LPOLESTR names[] = {text.data()};
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = TableGetIDsOfNames(*type, names, 1, &id);
    if (SUCCEEDED(hr)) {
        results->emplace_back(static_cast<std::int32_t>(id));
    }
    return hr;
}

HRESULT ServerSession::RunGetTypeInfo(AutomationFrame& call,
                                      std::vector<AutomationValue>* results) {
    const ComPtr<IUnknown> object = FindObject(call.objectId);
    if (object == nullptr) {
        return E_INVALIDARG;
    }
    ipc::AutomationTextArray described;
    if (options_->typeLibrary != nullptr) {
        for (const TypeLibraryInterface& type : options_->typeLibrary->interfaces) {
            if (!Answers(object.Get(), type.iid)) {
                continue;
            }
            for (const TypeLibraryMember& member : type.members) {
                described.elements.emplace_back(DescribeMember(type, member));
            }
        }
    }
    results->emplace_back(std::move(described));
    return S_OK;
}

HRESULT ServerSession::RunQueryInterface(AutomationFrame& call) {
    const ComPtr<IUnknown> object = FindObject(call.objectId);
    IID iid{};
    if (object == nullptr || !GuidAt(call, 0, &iid)) {
        return E_INVALIDARG;
    }
    return Answers(object.Get(), iid) ? S_OK : E_NOINTERFACE;
}

HRESULT ServerSession::RunAdvise(AutomationFrame& call, std::vector<AutomationValue>* results) {
    const ComPtr<IUnknown> object = FindObject(call.objectId);
    IID eventsIid{};
    const auto* sink = ArgumentAt<ipc::AutomationObjectId>(call, 1);
    if (object == nullptr || !GuidAt(call, 0, &eventsIid) || sink == nullptr ||
        (sink->id & kClientObjectBit) == 0) {
        return E_INVALIDARG;
    }
    if (advises_.size() >= options_->sinkLimit) {
        return CONNECT_E_ADVISELIMIT;
    }
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    HRESULT hr = object->QueryInterface(uuidof<IConnectionPointContainer>(),
                                        reinterpret_cast<void**>(container.GetAddressOf()));
    if (SUCCEEDED(hr)) {
        hr = container->FindConnectionPoint(eventsIid, point.GetAddressOf());
    }
    ComPtr<IUnknown> standIn;
    if (SUCCEEDED(hr)) {
        hr = ImportObject(sink->id, standIn.GetAddressOf());
    }
    if (SUCCEEDED(hr)) {
        hr = MakeSink(standIn.Get(), eventsIid);
    }
    DWORD cookie = 0;
    if (SUCCEEDED(hr)) {
        hr = point->Advise(standIn.Get(), &cookie);
    }
    if (SUCCEEDED(hr) && closed_) {
        // The connection was closed while the program ran (a nested message loop): nothing
        // would withdraw this sink later.
        point->Unadvise(cookie);
        hr = RPC_E_DISCONNECTED;
    }
    if (SUCCEEDED(hr)) {
        advises_.push_back(AdviseRecord{eventsIid, cookie, std::move(point)});
        results->emplace_back(static_cast<std::uint32_t>(cookie));
    }
    return hr;
}

HRESULT ServerSession::RunUnadvise(AutomationFrame& call) {
    IID eventsIid{};
    const auto* cookie = ArgumentAt<std::uint32_t>(call, 1);
    if (!GuidAt(call, 0, &eventsIid) || cookie == nullptr) {
        return E_INVALIDARG;
    }
    // Only the connections this client made can be withdrawn through it.
    for (auto advise = advises_.begin(); advise != advises_.end(); ++advise) {
        if (advise->eventsIid == eventsIid && advise->cookie == *cookie) {
            const ComPtr<IConnectionPoint> point = std::move(advise->point);
            advises_.erase(advise);
            return point->Unadvise(*cookie);
        }
    }
    return CONNECT_E_NOCONNECTION;
}

bool ServerSession::Answers(IUnknown* object, REFIID iid) const {
    ComPtr<IUnknown> answer;
    if (iid == IID_IUnknown ||
        SUCCEEDED(object->QueryInterface(iid, reinterpret_cast<void**>(answer.GetAddressOf())))) {
        return true;
    }
    const ComPtr<IDispatch> adapted =
        options_->dispatchAdapter ? options_->dispatchAdapter(object) : ComPtr<IDispatch>();
    return adapted &&
           SUCCEEDED(adapted->QueryInterface(iid, reinterpret_cast<void**>(answer.GetAddressOf())));
}

}  // namespace haldor::automation
