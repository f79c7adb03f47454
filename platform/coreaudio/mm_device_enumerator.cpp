// The endpoint enumerator over the catalogue, its collections and change notifications.
#include <map>
#include <mutex>
#include <vector>

#include "platform/com/class_table.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/coreaudio/mm_device.h"
#include "platform/dshow/device_catalogue.h"

namespace haldor::devices {
namespace {

EDataFlow FlowOf(EndpointFlow flow) {
    return flow == EndpointFlow::Render ? eRender : eCapture;
}

class DeviceCollection final : public ComObject<IMMDeviceCollection> {
public:
    explicit DeviceCollection(std::vector<std::u16string> ids) : m_ids(std::move(ids)) {}

    HRESULT GetCount(UINT* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = static_cast<UINT>(m_ids.size());
        return S_OK;
    }
    HRESULT Item(UINT index, IMMDevice** device) override {
        if (device == nullptr) {
            return E_POINTER;
        }
        *device = nullptr;
        if (index >= m_ids.size()) {
            return E_INVALIDARG;
        }
        return CreateAudioDevice(m_ids[index], device);
    }

private:
    std::vector<std::u16string> m_ids;
};

class DeviceEnumerator final : public ComObject<IMMDeviceEnumerator> {
public:
    explicit DeviceEnumerator(IUnknown* outer) : ComObject(outer) {}

    ~DeviceEnumerator() override {
        for (auto& [client, cookie] : m_clients) {
            RemoveEndpointListener(cookie);
            client->Release();
        }
    }

    HRESULT EnumAudioEndpoints(EDataFlow flow, DWORD stateMask,
                               IMMDeviceCollection** devices) override {
        if (devices == nullptr) {
            return E_POINTER;
        }
        *devices = nullptr;
        if (flow < eRender || flow > eAll || (stateMask & ~DEVICEMASK_ALL) != 0) {
            return E_INVALIDARG;
        }
        std::vector<std::u16string> ids;
        for (const EndpointEntry& endpoint : GetCatalogue().endpoints) {
            if ((flow == eAll || FlowOf(endpoint.flow) == flow) &&
                (endpoint.state & stateMask) != 0) {
                ids.push_back(endpoint.id);
            }
        }
        auto* collection = new DeviceCollection(std::move(ids));
        return GetInterface(static_cast<IMMDeviceCollection*>(collection),
                            reinterpret_cast<void**>(devices));
    }

    HRESULT GetDefaultAudioEndpoint(EDataFlow flow, ERole role, IMMDevice** device) override {
        if (device == nullptr) {
            return E_POINTER;
        }
        *device = nullptr;
        if ((flow != eRender && flow != eCapture) || role < eConsole || role > eCommunications) {
            return E_INVALIDARG;
        }
        for (const EndpointEntry& endpoint : GetCatalogue().endpoints) {
            if (FlowOf(endpoint.flow) == flow && endpoint.defaultFor[role] &&
                (endpoint.state & kEndpointActive) != 0) {
                return CreateAudioDevice(endpoint.id, device);
            }
        }
        return E_NOTFOUND;
    }

    HRESULT GetDevice(LPCWSTR id, IMMDevice** device) override {
        if (id == nullptr || device == nullptr) {
            return E_POINTER;
        }
        return CreateAudioDevice(id, device);
    }

    HRESULT RegisterEndpointNotificationCallback(IMMNotificationClient* client) override {
        if (client == nullptr) {
            return E_POINTER;
        }
        std::lock_guard guard(m_lock);
        if (m_clients.count(client) != 0) {
            return S_OK;
        }
        client->AddRef();
        m_clients[client] =
            AddEndpointListener([client](const EndpointChange& change) { Notify(client, change); });
        return S_OK;
    }

    HRESULT UnregisterEndpointNotificationCallback(IMMNotificationClient* client) override {
        if (client == nullptr) {
            return E_POINTER;
        }
        int cookie = 0;
        {
            std::lock_guard guard(m_lock);
            auto found = m_clients.find(client);
            if (found == m_clients.end()) {
                return E_NOTFOUND;
            }
            cookie = found->second;
            m_clients.erase(found);
        }
        RemoveEndpointListener(cookie);
        client->Release();
        return S_OK;
    }

private:
    static void Notify(IMMNotificationClient* client, const EndpointChange& change) {
        const WCHAR* id = change.id.empty() ? nullptr : change.id.c_str();
        switch (change.kind) {
            case EndpointChange::Kind::Added:
                client->OnDeviceAdded(id);
                break;
            case EndpointChange::Kind::Removed:
                client->OnDeviceRemoved(id);
                break;
            case EndpointChange::Kind::StateChanged:
                client->OnDeviceStateChanged(id, change.state);
                break;
            case EndpointChange::Kind::DefaultChanged:
                client->OnDefaultDeviceChanged(FlowOf(change.flow), static_cast<ERole>(change.role),
                                               id);
                break;
        }
    }

    std::mutex m_lock;
    std::map<IMMNotificationClient*, int> m_clients;
};

}  // namespace
}  // namespace haldor::devices

void RegisterCoreAudioClasses() {
    RegisterComClass(CLSID_MMDeviceEnumerator, CreateInstanceOf<haldor::devices::DeviceEnumerator>);
}
