#include "platform/coreaudio/mm_device.h"

#include <optional>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/coreaudio/audio_client.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/dshow/task_mem_text.h"
#include "platform/text/wide_chars.h"

namespace haldor::devices {
namespace {

// A read-only snapshot of a device's properties.
class DevicePropertyStore final : public ComObject<IPropertyStore> {
public:
    struct Value {
        PROPERTYKEY key;
        std::optional<ULONG> number;
        std::u16string text;
    };

    explicit DevicePropertyStore(std::vector<Value> values) : m_values(std::move(values)) {}

    HRESULT GetCount(DWORD* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = static_cast<DWORD>(m_values.size());
        return S_OK;
    }
    HRESULT GetAt(DWORD index, PROPERTYKEY* key) override {
        if (key == nullptr) {
            return E_POINTER;
        }
        if (index >= m_values.size()) {
            return E_INVALIDARG;
        }
        *key = m_values[index].key;
        return S_OK;
    }
    HRESULT GetValue(REFPROPERTYKEY key, PROPVARIANT* value) override {
        if (value == nullptr) {
            return E_POINTER;
        }
        PropVariantInit(value);
        for (const Value& held : m_values) {
            if (!(held.key == key)) {
                continue;
            }
            if (held.number) {
                value->vt = VT_UI4;
                value->ulVal = *held.number;
                return S_OK;
            }
            value->pwszVal = TaskMemText(held.text);
            if (value->pwszVal == nullptr) {
                return E_OUTOFMEMORY;
            }
            value->vt = VT_LPWSTR;
            return S_OK;
        }
        return S_OK;
    }
    HRESULT SetValue(REFPROPERTYKEY, const PROPVARIANT&) override { return STG_E_ACCESSDENIED; }
    HRESULT Commit() override { return STG_E_ACCESSDENIED; }

private:
    std::vector<Value> m_values;
};

void AddText(std::vector<DevicePropertyStore::Value>& values, const PROPERTYKEY& key,
             const std::u16string& text) {
    if (!text.empty()) {
        values.push_back({key, std::nullopt, text});
    }
}

class Connector final : public ComObject<IConnector> {
public:
    explicit Connector(std::u16string connectedTo) : m_connectedTo(std::move(connectedTo)) {}

    HRESULT GetDeviceIdConnectedTo(LPWSTR* deviceId) override {
        if (deviceId == nullptr) {
            return E_POINTER;
        }
        *deviceId = nullptr;
        if (m_connectedTo.empty()) {
            return E_NOTFOUND;
        }
        *deviceId = TaskMemText(m_connectedTo);
        return *deviceId != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::u16string m_connectedTo;
};

// An endpoint's topology: one connector, to the device the endpoint belongs to.
class DeviceTopology final : public ComObject<IDeviceTopology> {
public:
    explicit DeviceTopology(std::u16string connectedTo) : m_connectedTo(std::move(connectedTo)) {}

    HRESULT GetConnectorCount(UINT* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = 1;
        return S_OK;
    }
    HRESULT GetConnector(UINT index, IConnector** connector) override {
        if (connector == nullptr) {
            return E_POINTER;
        }
        *connector = nullptr;
        if (index != 0) {
            return E_INVALIDARG;
        }
        auto* made = new Connector(m_connectedTo);
        return GetInterface(static_cast<IConnector*>(made), reinterpret_cast<void**>(connector));
    }

private:
    std::u16string m_connectedTo;
};

bool SameId(const std::u16string& a, const std::u16string& b) {
    return a.size() == b.size() && _wcsicmp(a.c_str(), b.c_str()) == 0;
}

class AudioEndpoint final : public ComObject<IMMDevice, IMMEndpoint> {
public:
    explicit AudioEndpoint(std::u16string id) : m_id(std::move(id)) {}

    HRESULT Activate(REFIID riid, DWORD, PROPVARIANT*, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = nullptr;
        const std::optional<EndpointEntry> endpoint = FindEndpoint(m_id);
        if (!endpoint) {
            return E_NOTFOUND;
        }
        if ((endpoint->state & kEndpointActive) == 0) {
            return AUDCLNT_E_DEVICE_INVALIDATED;
        }
        if (riid == uuidof<IAudioClient>()) {
            return CreateAudioClient(m_id, reinterpret_cast<IAudioClient**>(out));
        }
        if (riid == uuidof<IDeviceTopology>()) {
            ComPtr<DeviceTopology> topology(new DeviceTopology(endpoint->topologyDeviceId));
            return topology->QueryInterface(riid, out);
        }
        return E_NOINTERFACE;
    }

    HRESULT OpenPropertyStore(DWORD access, IPropertyStore** store) override {
        if (store == nullptr) {
            return E_POINTER;
        }
        *store = nullptr;
        if (access != STGM_READ) {
            return E_ACCESSDENIED;
        }
        const std::optional<EndpointEntry> endpoint = FindEndpoint(m_id);
        if (!endpoint) {
            return E_NOTFOUND;
        }
        std::vector<DevicePropertyStore::Value> values;
        AddText(values, PKEY_Device_FriendlyName, endpoint->friendlyName);
        AddText(values, PKEY_DeviceInterface_FriendlyName, endpoint->interfaceFriendlyName);
        AddText(values, PKEY_Device_DeviceDesc, endpoint->deviceDescription);
        AddText(values, PKEY_AudioEndpoint_GUID, endpoint->directSoundGuid);
        AddText(values, PKEY_AudioEndpoint_JackSubType, endpoint->jackSubType);
        if (endpoint->formFactor) {
            values.push_back({PKEY_AudioEndpoint_FormFactor, endpoint->formFactor, {}});
        }
        auto* made = new DevicePropertyStore(std::move(values));
        return GetInterface(static_cast<IPropertyStore*>(made), reinterpret_cast<void**>(store));
    }

    HRESULT GetId(LPWSTR* id) override {
        if (id == nullptr) {
            return E_POINTER;
        }
        *id = TaskMemText(m_id);
        return *id != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT GetState(DWORD* state) override {
        if (state == nullptr) {
            return E_POINTER;
        }
        const std::optional<EndpointEntry> endpoint = FindEndpoint(m_id);
        if (!endpoint) {
            return E_NOTFOUND;
        }
        *state = endpoint->state;
        return S_OK;
    }

    HRESULT GetDataFlow(EDataFlow* flow) override {
        if (flow == nullptr) {
            return E_POINTER;
        }
        const std::optional<EndpointEntry> endpoint = FindEndpoint(m_id);
        if (!endpoint) {
            return E_NOTFOUND;
        }
        *flow = endpoint->flow == EndpointFlow::Render ? eRender : eCapture;
        return S_OK;
    }

private:
    std::u16string m_id;
};

// The device an endpoint's connector leads to: it has an id and an instance id, nothing else.
class TopologyDevice final : public ComObject<IMMDevice> {
public:
    TopologyDevice(std::u16string id, std::u16string instanceId)
        : m_id(std::move(id)), m_instanceId(std::move(instanceId)) {}

    HRESULT Activate(REFIID, DWORD, PROPVARIANT*, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT OpenPropertyStore(DWORD access, IPropertyStore** store) override {
        if (store == nullptr) {
            return E_POINTER;
        }
        *store = nullptr;
        if (access != STGM_READ) {
            return E_ACCESSDENIED;
        }
        std::vector<DevicePropertyStore::Value> values;
        AddText(values, PKEY_Device_InstanceId, m_instanceId);
        auto* made = new DevicePropertyStore(std::move(values));
        return GetInterface(static_cast<IPropertyStore*>(made), reinterpret_cast<void**>(store));
    }
    HRESULT GetId(LPWSTR* id) override {
        if (id == nullptr) {
            return E_POINTER;
        }
        *id = TaskMemText(m_id);
        return *id != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT GetState(DWORD* state) override {
        if (state == nullptr) {
            return E_POINTER;
        }
        *state = DEVICE_STATE_ACTIVE;
        return S_OK;
    }

private:
    std::u16string m_id;
    std::u16string m_instanceId;
};

}  // namespace

HRESULT CreateAudioDevice(const std::u16string& id, IMMDevice** device) {
    if (device == nullptr) {
        return E_POINTER;
    }
    *device = nullptr;
    if (const std::optional<EndpointEntry> endpoint = FindEndpoint(id)) {
        auto* made = new AudioEndpoint(endpoint->id);
        return GetInterface(static_cast<IMMDevice*>(made), reinterpret_cast<void**>(device));
    }
    for (const EndpointEntry& endpoint : GetCatalogue().endpoints) {
        if (!endpoint.topologyDeviceId.empty() && SameId(endpoint.topologyDeviceId, id)) {
            auto* made = new TopologyDevice(endpoint.topologyDeviceId, endpoint.topologyInstanceId);
            return GetInterface(static_cast<IMMDevice*>(made), reinterpret_cast<void**>(device));
        }
    }
    return E_NOTFOUND;
}

}  // namespace haldor::devices
