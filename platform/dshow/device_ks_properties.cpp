// Kernel-streaming access to a device filter: property blocks, events and topology nodes.
#include <algorithm>
#include <cstring>

#include "platform/dshow/device_call_gate.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/device_filter_object.h"
#include "platform/kernel/events.h"

namespace haldor::devices {
namespace {

// The largest block a property takes; vendor blocks are a few hundred bytes.
constexpr DWORD kMaxPropertyBlock = 64 * 1024;

struct Request {
    GUID set;
    DWORD id;
    std::optional<ULONG> node;
    const BYTE* instance;
    DWORD instanceLength;
};

// The value the request names: the entry of that set, id and node whose instance prefix is the
// longest one that begins the request's instance data. Null with the reason in *hr otherwise.
KsValueEntry* FindValue(DeviceEntry& entry, const Request& request, HRESULT* hr) {
    KsValueEntry* best = nullptr;
    bool setKnown = false;
    for (KsValueEntry& value : entry.ksValues) {
        if (value.set != request.set || value.node != request.node) {
            continue;
        }
        setKnown = true;
        const std::size_t prefix = value.instancePrefix.size();
        if (value.id != request.id || prefix > request.instanceLength ||
            (prefix != 0 && std::memcmp(value.instancePrefix.data(), request.instance, prefix))) {
            continue;
        }
        if (best == nullptr || prefix > best->instancePrefix.size()) {
            best = &value;
        }
    }
    if (best == nullptr) {
        *hr = setKnown ? E_PROP_ID_UNSUPPORTED : E_PROP_SET_UNSUPPORTED;
    }
    return best;
}

HRESULT ReadValue(const std::u16string& device, const Request& request, void* data,
                  DWORD dataLength, DWORD* bytesReturned) {
    if (data == nullptr && dataLength != 0) {
        return E_POINTER;
    }
    return GateDeviceCall(device, "KsGet", GuidText(request.set) + "," + std::to_string(request.id),
                          Journaling::Off, [&] {
                              return WithDevice(device, [&](DeviceEntry& entry) {
                                  HRESULT hr = S_OK;
                                  const KsValueEntry* value = FindValue(entry, request, &hr);
                                  if (value == nullptr) {
                                      return hr;
                                  }
                                  const auto size = static_cast<DWORD>(value->value.size());
                                  if (bytesReturned != nullptr) {
                                      *bytesReturned = size;
                                  }
                                  if (dataLength < size) {
                                      return HRESULT_FROM_WIN32(ERROR_MORE_DATA);
                                  }
                                  std::memcpy(data, value->value.data(), size);
                                  return S_OK;
                              });
                          });
}

// A write replaces the block's leading bytes (a longer write grows it), so a shorter command
// block leaves the rest of a larger read block as the device had it.
HRESULT WriteValue(const std::u16string& device, const Request& request, const void* data,
                   DWORD dataLength) {
    if (data == nullptr && dataLength != 0) {
        return E_POINTER;
    }
    if (dataLength > kMaxPropertyBlock || request.instanceLength > kMaxPropertyBlock) {
        return E_INVALIDARG;
    }
    const std::string detail = GuidText(request.set) + "," + std::to_string(request.id) + "," +
                               HexText(request.instance, request.instanceLength) + "," +
                               HexText(data, dataLength);
    return GateDeviceCall(device, "KsProperty", detail, Journaling::On, [&] {
        return WithDevice(device, [&](DeviceEntry& entry) {
            HRESULT hr = S_OK;
            KsValueEntry* value = FindValue(entry, request, &hr);
            if (value == nullptr) {
                return hr;
            }
            if (!value->settable) {
                return E_PROP_ID_UNSUPPORTED;
            }
            if (value->value.size() < dataLength) {
                value->value.resize(dataLength);
            }
            std::copy_n(static_cast<const BYTE*>(data), dataLength, value->value.begin());
            return S_OK;
        });
    });
}

}  // namespace

HRESULT DeviceFilter::Set(REFGUID set, DWORD id, LPVOID instanceData, DWORD instanceLength,
                          LPVOID propertyData, DWORD dataLength) {
    if (instanceData == nullptr && instanceLength != 0) {
        return E_POINTER;
    }
    return WriteValue(
        m_device, {set, id, std::nullopt, static_cast<const BYTE*>(instanceData), instanceLength},
        propertyData, dataLength);
}

HRESULT DeviceFilter::Get(REFGUID set, DWORD id, LPVOID instanceData, DWORD instanceLength,
                          LPVOID propertyData, DWORD dataLength, DWORD* bytesReturned) {
    if (instanceData == nullptr && instanceLength != 0) {
        return E_POINTER;
    }
    return ReadValue(
        m_device, {set, id, std::nullopt, static_cast<const BYTE*>(instanceData), instanceLength},
        propertyData, dataLength, bytesReturned);
}

HRESULT DeviceFilter::QuerySupported(REFGUID set, DWORD id, DWORD* typeSupport) {
    if (typeSupport == nullptr) {
        return E_POINTER;
    }
    *typeSupport = 0;
    return WithDevice(m_device, [&](DeviceEntry& entry) {
        HRESULT hr = S_OK;
        // Any instance data: the widest entry of the set and id answers.
        for (const KsValueEntry& value : entry.ksValues) {
            if (value.set == set && value.id == id && !value.node) {
                *typeSupport |= KSPROPERTY_SUPPORT_GET;
                if (value.settable) {
                    *typeSupport |= KSPROPERTY_SUPPORT_SET;
                }
            }
        }
        if (*typeSupport == 0) {
            FindValue(entry, {set, id, std::nullopt, nullptr, 0}, &hr);
            return FAILED(hr) ? hr : E_PROP_ID_UNSUPPORTED;
        }
        return S_OK;
    });
}

HRESULT DeviceFilter::KsProperty(KSPROPERTY* property, ULONG propertyLength, LPVOID data,
                                 ULONG dataLength, ULONG* bytesReturned) {
    if (property == nullptr) {
        return E_POINTER;
    }
    if (propertyLength < sizeof(KSPROPERTY)) {
        return E_INVALIDARG;
    }
    if (bytesReturned != nullptr) {
        *bytesReturned = 0;
    }
    Request request{property->Set, property->Id, std::nullopt, nullptr, 0};
    if ((property->Flags & KSPROPERTY_TYPE_TOPOLOGY) != 0) {
        if (propertyLength < sizeof(KSP_NODE)) {
            return E_INVALIDARG;
        }
        request.node = reinterpret_cast<const KSP_NODE*>(property)->NodeId;
    }
    const ULONG kind = property->Flags & ~KSPROPERTY_TYPE_TOPOLOGY;
    if (kind == KSPROPERTY_TYPE_SETSUPPORT || kind == KSPROPERTY_TYPE_BASICSUPPORT) {
        return WithDevice(m_device, [&](DeviceEntry& entry) {
            for (const KsValueEntry& value : entry.ksValues) {
                if (value.set == request.set && value.node == request.node) {
                    return S_OK;
                }
            }
            return E_PROP_SET_UNSUPPORTED;
        });
    }
    if (kind == KSPROPERTY_TYPE_GET) {
        DWORD returned = 0;
        const HRESULT hr = ReadValue(m_device, request, data, dataLength, &returned);
        if (bytesReturned != nullptr) {
            *bytesReturned = returned;
        }
        return hr;
    }
    if (kind == KSPROPERTY_TYPE_SET) {
        return WriteValue(m_device, request, data, dataLength);
    }
    return E_INVALIDARG;
}

HRESULT DeviceFilter::KsEvent(KSEVENT* event, ULONG eventLength, LPVOID data, ULONG dataLength,
                              ULONG* bytesReturned) {
    if (bytesReturned != nullptr) {
        *bytesReturned = 0;
    }
    if (data == nullptr) {
        return E_POINTER;
    }
    if (dataLength < sizeof(KSEVENTDATA)) {
        return E_INVALIDARG;
    }
    const auto* eventData = static_cast<const KSEVENTDATA*>(data);
    if (eventData->NotificationType != KSEVENTF_EVENT_HANDLE ||
        eventData->EventHandle.Event == nullptr) {
        return E_INVALIDARG;
    }
    if (event != nullptr && eventLength < sizeof(KSEVENT)) {
        return E_INVALIDARG;
    }
    return WithDevice(m_device, [&](DeviceEntry& entry) {
        auto& enabled = entry.enabledEvents;
        if (event == nullptr) {
            const auto removed = std::remove_if(enabled.begin(), enabled.end(), [&](auto& e) {
                return e.event == eventData->EventHandle.Event;
            });
            if (removed == enabled.end()) {
                return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
            }
            enabled.erase(removed, enabled.end());
            return S_OK;
        }
        enabled.push_back({event->Set, event->Id, eventData->EventHandle.Event});
        return S_OK;
    });
}

HRESULT DeviceFilter::get_NumNodes(DWORD* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    return WithDevice(m_device, [&](DeviceEntry& entry) {
        *count = static_cast<DWORD>(entry.topologyNodes.size());
        return S_OK;
    });
}

HRESULT DeviceFilter::get_NodeType(DWORD index, GUID* nodeType) {
    if (nodeType == nullptr) {
        return E_POINTER;
    }
    return WithDevice(m_device, [&](DeviceEntry& entry) {
        if (index >= entry.topologyNodes.size()) {
            return E_INVALIDARG;
        }
        *nodeType = entry.topologyNodes[index];
        return S_OK;
    });
}

}  // namespace haldor::devices

namespace haldor::devices::testing {

int SignalDeviceEvent(std::u16string_view device, const GUID& set, ULONG id) {
    std::vector<HANDLE> events;
    WithDevice(device, [&](DeviceEntry& entry) {
        for (const EnabledKsEvent& enabled : entry.enabledEvents) {
            if (enabled.set == set && enabled.id == id) {
                events.push_back(enabled.event);
            }
        }
        return S_OK;
    });
    int signalled = 0;
    for (HANDLE event : events) {
        signalled += SetEvent(event) ? 1 : 0;
    }
    return signalled;
}

}  // namespace haldor::devices::testing
