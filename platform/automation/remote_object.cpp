#include "platform/automation/remote_object.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "platform/automation/automation_protocol.h"
#include "platform/automation/frame_arguments.h"
#include "platform/automation/registry_form.h"
#include "platform/automation/server_session.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/type_library.h"
#include "platform/com/variant.h"

namespace haldor::automation {

namespace {

using ipc::AutomationFrame;
using ipc::AutomationValue;

// Private to this file: how a stand-in is recognised when the program hands it back.
struct IRemoteObject : IUnknown {
    // {3F6B2D8E-91C4-4E57-A0B3-5C7E19D4F260}
    static constexpr InterfaceId<IRemoteObject> iid{
        {0x3F6B2D8E, 0x91C4, 0x4E57, {0xA0, 0xB3, 0x5C, 0x7E, 0x19, 0xD4, 0xF2, 0x60}}};
    virtual const ServerSession* Session() const = 0;
    virtual std::uint32_t ClientId() const = 0;
    virtual void BecomeSink(REFIID eventsIid) = 0;
};

class RemoteObjectStandIn final : public ComObject<IDispatch, IRemoteObject> {
public:
    RemoteObjectStandIn(std::shared_ptr<ServerSession> session, std::uint32_t clientId)
        : session_(std::move(session)), clientId_(clientId) {}
    ~RemoteObjectStandIn() override { session_->ReleaseClientObject(clientId_); }

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override {
        const HRESULT hr = ComObject::NonDelegatingQueryInterface(riid, out);
        if (hr != E_NOINTERFACE || eventsIid_ || !session_->options().clientObjectAdapter) {
            return hr;
        }
        // The client is asked (a blocking round trip) only about an interface the program could
        // speak to it; its own private interfaces are refused at once.
        ComPtr<IUnknown> adapted;
        if (FAILED(session_->options().clientObjectAdapter(this, riid, adapted.GetAddressOf())) ||
            !adapted) {
            return E_NOINTERFACE;
        }
        AutomationFrame ask{
            static_cast<std::uint16_t>(Operation::kQueryInterface), 0, clientId_, {}};
        ask.arguments.emplace_back(ipc::AutomationText(RegistryForm(riid)));
        AutomationFrame reply;
        if (FAILED(session_->CallClient(std::move(ask), &reply)) || FAILED(ReplyResult(reply))) {
            return E_NOINTERFACE;
        }
        *out = adapted.Detach();
        return S_OK;
    }

    HRESULT GetTypeInfoCount(UINT* count) override { return TableTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) override {
        return TableTypeInfo(typeInfo);
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }

    HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* parameters,
                   VARIANT* result, EXCEPINFO*, UINT*) override {
        const IID iid = (eventsIid_ && riid == IID_NULL) ? *eventsIid_ : riid;
        AutomationFrame call{static_cast<std::uint16_t>(Operation::kInvoke), 0, clientId_, {}};
        call.arguments.emplace_back(ipc::AutomationText(RegistryForm(iid)));
        call.arguments.emplace_back(static_cast<std::int32_t>(id));
        call.arguments.emplace_back(static_cast<std::uint32_t>(flags));
        const UINT count = parameters == nullptr ? 0 : parameters->cArgs;
        for (UINT i = count; i-- > 0;) {
            AutomationValue value;
            const HRESULT hr = VariantToValue(parameters->rgvarg[i], *session_, &value);
            if (FAILED(hr)) {
                return hr;
            }
            call.arguments.push_back(std::move(value));
        }
        if (eventsIid_ && !Synchronous(iid, id)) {
            session_->Queue(std::move(call));
            return S_OK;
        }
        AutomationFrame reply;
        HRESULT hr = session_->CallClient(std::move(call), &reply);
        if (FAILED(hr)) {
            return eventsIid_ ? S_OK : hr;
        }
        hr = ReplyResult(reply);
        if (SUCCEEDED(hr) && reply.arguments.size() > 1) {
            // An object in the answer is a reference given; taking it and dropping it gives it
            // back when the caller wants no result.
            VARIANT unused;
            VARIANT* answer = result != nullptr ? result : &unused;
            hr = ValueToVariant(reply.arguments[1], *session_, answer);
            if (answer == &unused) {
                VariantClear(&unused);
            }
        }
        return hr;
    }

    const ServerSession* Session() const override { return session_.get(); }
    std::uint32_t ClientId() const override { return clientId_; }
    void BecomeSink(REFIID eventsIid) override { eventsIid_ = eventsIid; }

private:
    bool Synchronous(REFIID iid, DISPID id) const {
        const auto& listed = session_->options().synchronousEvents;
        return std::find(listed.begin(), listed.end(), std::pair<IID, DISPID>(iid, id)) !=
               listed.end();
    }

    const std::shared_ptr<ServerSession> session_;
    const std::uint32_t clientId_;
    std::optional<IID> eventsIid_;
};

}  // namespace

HRESULT MakeRemoteObject(std::shared_ptr<ServerSession> session, std::uint32_t clientId,
                         IUnknown** object) {
    auto* made = new (std::nothrow) RemoteObjectStandIn(std::move(session), clientId);
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    return made->NonDelegatingQueryInterface(IID_IUnknown, reinterpret_cast<void**>(object));
}

HRESULT MakeSink(IUnknown* standIn, REFIID eventsIid) {
    ComPtr<IRemoteObject> remote;
    if (standIn == nullptr ||
        FAILED(standIn->QueryInterface(uuidof<IRemoteObject>(),
                                       reinterpret_cast<void**>(remote.GetAddressOf())))) {
        return E_INVALIDARG;
    }
    remote->BecomeSink(eventsIid);
    return S_OK;
}

bool IsRemoteObjectOf(IUnknown* object, const ServerSession* session, std::uint32_t* clientId) {
    ComPtr<IRemoteObject> remote;
    if (FAILED(object->QueryInterface(uuidof<IRemoteObject>(),
                                      reinterpret_cast<void**>(remote.GetAddressOf()))) ||
        remote->Session() != session) {
        return false;
    }
    *clientId = remote->ClientId();
    return true;
}

}  // namespace haldor::automation
