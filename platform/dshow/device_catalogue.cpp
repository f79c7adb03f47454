#include "platform/dshow/device_catalogue.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "platform/dshow/capture_controls.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/device_filter.h"
#include "platform/text/wide_chars.h"
#include "platform/ui/device_notices.h"

namespace haldor::devices {
namespace {

bool SameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (towlower(a[i]) != towlower(b[i])) {
            return false;
        }
    }
    return true;
}

struct Notice {
    UINT event;
    GUID interfaceClass;
    std::u16string interfaceName;
};

// The device interface a device's arrival and removal notices name: capture devices announce
// themselves in the capture class with their device path (the display name after
// "@device:pnp:"); other devices in their category with their display name.
Notice NoticeFor(UINT event, const DeviceEntry& device) {
    constexpr std::u16string_view pnpPrefix = u"@device:pnp:";
    const bool capture = device.category == CLSID_VideoInputDeviceCategory ||
                         device.category == CLSID_AudioInputDeviceCategory;
    std::u16string name = device.displayName;
    if (name.size() > pnpPrefix.size() && SameName(name.substr(0, pnpPrefix.size()), pnpPrefix)) {
        name.erase(0, pnpPrefix.size());
    }
    return Notice{event, capture ? KSCATEGORY_CAPTURE : device.category, std::move(name)};
}

// A registered listener. Its own lock is held while it is called, so removal waits for a call in
// progress; it is recursive because a listener may remove itself.
struct ListenerSlot {
    explicit ListenerSlot(EndpointListener call) : call(std::move(call)) {}
    std::recursive_mutex lock;
    bool active = true;
    EndpointListener call;
};

struct State {
    std::mutex lock;
    DeviceCatalogue catalogue;
    std::atomic<ULONGLONG> endpointChanges{0};
    std::map<int, std::shared_ptr<ListenerSlot>> listeners;
    int nextCookie = 1;
};

State& TheState() {
    static State* state = new State;  // lives to the end of the process, past static teardown
    return *state;
}

DeviceEntry* FindDeviceLocked(DeviceCatalogue& catalogue, std::u16string_view name) {
    for (DeviceEntry& device : catalogue.devices) {
        if (SameName(device.displayName, name)) {
            return &device;
        }
    }
    return nullptr;
}

EndpointEntry* FindEndpointLocked(DeviceCatalogue& catalogue, std::u16string_view id) {
    for (EndpointEntry& endpoint : catalogue.endpoints) {
        if (SameName(endpoint.id, id)) {
            return &endpoint;
        }
    }
    return nullptr;
}

std::vector<std::shared_ptr<ListenerSlot>> ListenersLocked(State& state) {
    std::vector<std::shared_ptr<ListenerSlot>> listeners;
    for (const auto& [cookie, listener] : state.listeners) {
        listeners.push_back(listener);
    }
    return listeners;
}

// An endpoint that arrives or leaves announces itself in the audio interface class of its flow,
// named by its id.
void AddEndpointNotice(const EndpointChange& change, std::vector<Notice>& notices) {
    if (change.kind != EndpointChange::Kind::Added &&
        change.kind != EndpointChange::Kind::Removed) {
        return;
    }
    notices.push_back(
        {change.kind == EndpointChange::Kind::Added ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
         change.flow == EndpointFlow::Render ? DEVINTERFACE_AUDIO_RENDER
                                             : DEVINTERFACE_AUDIO_CAPTURE,
         change.id});
}

// Raises notices and tells listeners, with no lock held.
void Announce(std::vector<Notice> notices, const std::vector<EndpointChange>& changes,
              const std::vector<std::shared_ptr<ListenerSlot>>& listeners) {
    if (!changes.empty()) {
        TheState().endpointChanges.fetch_add(1);
    }
    for (const EndpointChange& change : changes) {
        AddEndpointNotice(change, notices);
    }
    for (const Notice& notice : notices) {
        RaiseDeviceInterfaceChange(notice.event, notice.interfaceClass,
                                   notice.interfaceName.c_str());
    }
    for (const EndpointChange& change : changes) {
        for (const auto& listener : listeners) {
            std::lock_guard guard(listener->lock);
            if (listener->active) {
                listener->call(change);
            }
        }
    }
}

// The default of each flow and role: its id, empty when none.
std::map<std::pair<EndpointFlow, int>, std::u16string> EndpointDefaultsOf(
    const std::vector<EndpointEntry>& endpoints) {
    std::map<std::pair<EndpointFlow, int>, std::u16string> defaults;
    for (const EndpointEntry& endpoint : endpoints) {
        for (int role = 0; role < 3; ++role) {
            if (endpoint.defaultFor[role] && !defaults.count({endpoint.flow, role})) {
                defaults[{endpoint.flow, role}] = endpoint.id;
            }
        }
    }
    return defaults;
}

}  // namespace

void SetCatalogue(DeviceCatalogue catalogue) {
    State& state = TheState();
    std::vector<Notice> notices;
    std::vector<EndpointChange> changes;
    std::vector<std::shared_ptr<ListenerSlot>> listeners;
    std::vector<DeviceEntry> classFilters;
    {
        std::lock_guard guard(state.lock);
        for (const DeviceEntry& old : state.catalogue.devices) {
            if (FindDeviceLocked(catalogue, old.displayName) == nullptr) {
                notices.push_back(NoticeFor(DBT_DEVICEREMOVECOMPLETE, old));
            }
        }
        for (const DeviceEntry& device : catalogue.devices) {
            if (FindDeviceLocked(state.catalogue, device.displayName) == nullptr) {
                notices.push_back(NoticeFor(DBT_DEVICEARRIVAL, device));
            }
        }
        for (const EndpointEntry& old : state.catalogue.endpoints) {
            if (FindEndpointLocked(catalogue, old.id) == nullptr) {
                changes.push_back({EndpointChange::Kind::Removed, old.id, old.state, old.flow});
            }
        }
        for (const EndpointEntry& endpoint : catalogue.endpoints) {
            if (FindEndpointLocked(state.catalogue, endpoint.id) == nullptr) {
                changes.push_back(
                    {EndpointChange::Kind::Added, endpoint.id, endpoint.state, endpoint.flow});
            }
        }
        classFilters = catalogue.devices;
        state.catalogue = std::move(catalogue);
        listeners = ListenersLocked(state);
    }
    RegisterCatalogueFilterClasses(classFilters);
    Announce(std::move(notices), changes, listeners);
}

DeviceCatalogue GetCatalogue() {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    return state.catalogue;
}

std::optional<DeviceEntry> FindDevice(std::u16string_view displayName) {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    if (const DeviceEntry* device = FindDeviceLocked(state.catalogue, displayName)) {
        return *device;
    }
    return std::nullopt;
}

std::vector<DeviceEntry> DevicesOfCategory(REFGUID category) {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    std::vector<DeviceEntry> devices;
    for (const DeviceEntry& device : state.catalogue.devices) {
        if (device.category == category) {
            devices.push_back(device);
        }
    }
    return devices;
}

HRESULT AddDevice(DeviceEntry device) {
    if (device.displayName.empty()) {
        return E_INVALIDARG;
    }
    State& state = TheState();
    Notice notice = NoticeFor(DBT_DEVICEARRIVAL, device);
    const std::vector<DeviceEntry> classFilters{device};
    {
        std::lock_guard guard(state.lock);
        if (FindDeviceLocked(state.catalogue, device.displayName) != nullptr) {
            return HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);
        }
        state.catalogue.devices.push_back(std::move(device));
    }
    RegisterCatalogueFilterClasses(classFilters);
    Announce({notice}, {}, {});
    return S_OK;
}

HRESULT RemoveDevice(std::u16string_view displayName) {
    State& state = TheState();
    Notice notice{};
    {
        std::lock_guard guard(state.lock);
        auto& devices = state.catalogue.devices;
        auto found = std::find_if(devices.begin(), devices.end(), [&](const DeviceEntry& device) {
            return SameName(device.displayName, displayName);
        });
        if (found == devices.end()) {
            return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        }
        notice = NoticeFor(DBT_DEVICEREMOVECOMPLETE, *found);
        devices.erase(found);
    }
    Announce({notice}, {}, {});
    return S_OK;
}

HRESULT WithDevice(std::u16string_view displayName,
                   const std::function<HRESULT(DeviceEntry&)>& change) {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    DeviceEntry* device = FindDeviceLocked(state.catalogue, displayName);
    return device != nullptr ? change(*device) : HRESULT_DEVICE_NOT_CONNECTED;
}

std::optional<EndpointEntry> FindEndpoint(std::u16string_view id) {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    if (const EndpointEntry* endpoint = FindEndpointLocked(state.catalogue, id)) {
        return *endpoint;
    }
    return std::nullopt;
}

HRESULT AddEndpoint(EndpointEntry endpoint) {
    if (endpoint.id.empty()) {
        return E_INVALIDARG;
    }
    State& state = TheState();
    EndpointChange change{EndpointChange::Kind::Added, endpoint.id, endpoint.state, endpoint.flow};
    std::vector<std::shared_ptr<ListenerSlot>> listeners;
    {
        std::lock_guard guard(state.lock);
        if (FindEndpointLocked(state.catalogue, endpoint.id) != nullptr) {
            return HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);
        }
        state.catalogue.endpoints.push_back(std::move(endpoint));
        listeners = ListenersLocked(state);
    }
    Announce({}, {change}, listeners);
    return S_OK;
}

HRESULT RemoveEndpoint(std::u16string_view id) {
    State& state = TheState();
    EndpointChange change{};
    std::vector<std::shared_ptr<ListenerSlot>> listeners;
    {
        std::lock_guard guard(state.lock);
        auto& endpoints = state.catalogue.endpoints;
        auto found = std::find_if(endpoints.begin(), endpoints.end(),
                                  [&](const EndpointEntry& e) { return SameName(e.id, id); });
        if (found == endpoints.end()) {
            return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        }
        change = {EndpointChange::Kind::Removed, found->id, found->state, found->flow};
        endpoints.erase(found);
        listeners = ListenersLocked(state);
    }
    Announce({}, {change}, listeners);
    return S_OK;
}

HRESULT SetEndpointState(std::u16string_view id, DWORD newState) {
    State& state = TheState();
    EndpointChange change{};
    std::vector<std::shared_ptr<ListenerSlot>> listeners;
    {
        std::lock_guard guard(state.lock);
        EndpointEntry* endpoint = FindEndpointLocked(state.catalogue, id);
        if (endpoint == nullptr) {
            return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        }
        endpoint->state = newState;
        change = {EndpointChange::Kind::StateChanged, endpoint->id, newState, endpoint->flow};
        listeners = ListenersLocked(state);
    }
    Announce({}, {change}, listeners);
    return S_OK;
}

HRESULT SetDefaultEndpoint(std::u16string_view id, int role) {
    if (role < 0 || role > 2) {
        return E_INVALIDARG;
    }
    State& state = TheState();
    EndpointChange change{};
    std::vector<std::shared_ptr<ListenerSlot>> listeners;
    {
        std::lock_guard guard(state.lock);
        EndpointEntry* endpoint = FindEndpointLocked(state.catalogue, id);
        if (endpoint == nullptr) {
            return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        }
        for (EndpointEntry& other : state.catalogue.endpoints) {
            if (other.flow == endpoint->flow) {
                other.defaultFor[role] = false;
            }
        }
        endpoint->defaultFor[role] = true;
        change = {EndpointChange::Kind::DefaultChanged, endpoint->id, endpoint->state,
                  endpoint->flow, role};
        listeners = ListenersLocked(state);
    }
    Announce({}, {change}, listeners);
    return S_OK;
}

HRESULT WithEndpoint(std::u16string_view id, const std::function<HRESULT(EndpointEntry&)>& change) {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    EndpointEntry* endpoint = FindEndpointLocked(state.catalogue, id);
    return endpoint != nullptr ? change(*endpoint) : HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}

void SetEndpoints(std::vector<EndpointEntry> endpoints) {
    State& state = TheState();
    std::vector<EndpointChange> changes;
    std::vector<std::shared_ptr<ListenerSlot>> listeners;
    {
        std::lock_guard guard(state.lock);
        std::vector<EndpointEntry>& old = state.catalogue.endpoints;
        for (const EndpointEntry& was : old) {
            if (!std::any_of(endpoints.begin(), endpoints.end(),
                             [&](const EndpointEntry& e) { return SameName(e.id, was.id); })) {
                changes.push_back({EndpointChange::Kind::Removed, was.id, was.state, was.flow});
            }
        }
        for (const EndpointEntry& endpoint : endpoints) {
            auto was = std::find_if(old.begin(), old.end(), [&](const EndpointEntry& e) {
                return SameName(e.id, endpoint.id);
            });
            if (was == old.end()) {
                changes.push_back(
                    {EndpointChange::Kind::Added, endpoint.id, endpoint.state, endpoint.flow});
            } else if (was->state != endpoint.state) {
                changes.push_back({EndpointChange::Kind::StateChanged, endpoint.id, endpoint.state,
                                   endpoint.flow});
            }
        }
        const auto oldDefaults = EndpointDefaultsOf(old);
        const auto newDefaults = EndpointDefaultsOf(endpoints);
        for (const EndpointFlow flow : {EndpointFlow::Render, EndpointFlow::Capture}) {
            for (int role = 0; role < 3; ++role) {
                auto before = oldDefaults.find({flow, role});
                auto after = newDefaults.find({flow, role});
                const std::u16string wasId = before == oldDefaults.end() ? u"" : before->second;
                const std::u16string isId = after == newDefaults.end() ? u"" : after->second;
                if (!SameName(wasId, isId)) {
                    changes.push_back(
                        {EndpointChange::Kind::DefaultChanged, isId, kEndpointActive, flow, role});
                }
            }
        }
        old = std::move(endpoints);
        listeners = ListenersLocked(state);
    }
    Announce({}, changes, listeners);
}

ULONGLONG EndpointChangeCount() {
    return TheState().endpointChanges.load();
}

int AddEndpointListener(EndpointListener listener) {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    const int cookie = state.nextCookie++;
    state.listeners.emplace(cookie, std::make_shared<ListenerSlot>(std::move(listener)));
    return cookie;
}

void RemoveEndpointListener(int cookie) {
    State& state = TheState();
    std::shared_ptr<ListenerSlot> slot;
    {
        std::lock_guard guard(state.lock);
        auto found = state.listeners.find(cookie);
        if (found == state.listeners.end()) {
            return;
        }
        slot = found->second;
        state.listeners.erase(found);
    }
    std::lock_guard guard(slot->lock);
    slot->active = false;
}

}  // namespace haldor::devices
