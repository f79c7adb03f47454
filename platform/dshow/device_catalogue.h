// The device catalogue: the process-wide list of capture devices, audio endpoints and adapters
// that the DirectShow and Core Audio stand-ins answer from. Device objects keep only a device's
// display name (or an endpoint's id) and read and change its state here, so every object made
// for one device sees the same control values, routes and formats, as with real hardware.
//
// Thread-safe: one lock guards the catalogue, and it is never held while notices are raised or
// listeners are called.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/hresult.h"
#include "platform/dshow/device_catalogue_entries.h"

namespace haldor::devices {

// Replaces the whole catalogue. Devices that are gone raise removal notices and new ones
// arrival notices; endpoint listeners hear of removed and added endpoints.
void SetCatalogue(DeviceCatalogue catalogue);
DeviceCatalogue GetCatalogue();

// Devices, by display name compared without regard to case.
std::optional<DeviceEntry> FindDevice(std::u16string_view displayName);
std::vector<DeviceEntry> DevicesOfCategory(REFGUID category);
// Adds a device and raises its arrival notice: E_INVALIDARG without a display name,
// HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS) for a name already listed.
HRESULT AddDevice(DeviceEntry device);
// Removes a device and raises its removal notice: HRESULT_FROM_WIN32(ERROR_NOT_FOUND) when none.
HRESULT RemoveDevice(std::u16string_view displayName);
// Runs `change` on the device's live entry under the catalogue lock and returns its result;
// HRESULT_DEVICE_NOT_CONNECTED when the device is gone. `change` must not call out.
HRESULT WithDevice(std::u16string_view displayName,
                   const std::function<HRESULT(DeviceEntry&)>& change);

// Endpoints, by id compared without regard to case.
std::optional<EndpointEntry> FindEndpoint(std::u16string_view id);
HRESULT AddEndpoint(EndpointEntry endpoint);
HRESULT RemoveEndpoint(std::u16string_view id);
HRESULT SetEndpointState(std::u16string_view id, DWORD state);
// Makes the endpoint the default of its flow for the role (0 console, 1 multimedia,
// 2 communications), taking the role from the endpoint that had it.
HRESULT SetDefaultEndpoint(std::u16string_view id, int role);
HRESULT WithEndpoint(std::u16string_view id, const std::function<HRESULT(EndpointEntry&)>& change);
// Replaces every endpoint (a sound server's list): endpoints that went, came or changed state,
// and every flow and role whose default moved, are announced as the calls above announce them.
void SetEndpoints(std::vector<EndpointEntry> endpoints);
// A count that grows with every announced change of the endpoints, so that a stream or a
// capture can tell cheaply whether to look at them again.
ULONGLONG EndpointChangeCount();

// The device interface classes an endpoint's arrival and removal are announced in
// (WM_DEVICECHANGE), named by its id.
inline constexpr GUID DEVINTERFACE_AUDIO_RENDER{
    0xE6327CAD, 0xDCEC, 0x4949, {0xAE, 0x8A, 0x99, 0x1E, 0x97, 0x6A, 0x79, 0xD2}};
inline constexpr GUID DEVINTERFACE_AUDIO_CAPTURE{
    0x2EEF81BE, 0x33FA, 0x4800, {0x96, 0x70, 0x1C, 0xD4, 0x74, 0x97, 0x2C, 0x3F}};

// What endpoint listeners hear, after the change is made and with no lock held.
struct EndpointChange {
    enum class Kind { Added, Removed, StateChanged, DefaultChanged };
    Kind kind;
    std::u16string id;  // empty for a default change that leaves the role without endpoint
    DWORD state = 0;
    EndpointFlow flow = EndpointFlow::Render;
    int role = 0;
};
using EndpointListener = std::function<void(const EndpointChange&)>;
// A cookie for RemoveEndpointListener. Once removal returns, the listener is not called again.
int AddEndpointListener(EndpointListener listener);
void RemoveEndpointListener(int cookie);

// The catalogue shipped with the program: one camera, one capture card, one microphone, one
// speakers endpoint and one adapter.
DeviceCatalogue DefaultCatalogue();
// The name of the optional catalogue file in the per-user folder.
inline constexpr char kCatalogueFileName[] = "devices.json";
// Loads "devices.json" from the per-user folder when it exists, otherwise the default catalogue.
// A file that cannot be read or is not a valid catalogue leaves the default in place; the
// failure is returned with its reason in *error (when given).
HRESULT LoadStartupCatalogue(std::string* error);
// Whether the catalogue file the last LoadStartupCatalogue read lists audio endpoints: they are
// then the sound devices the user chose, simulated, whatever sound server the machine has.
bool StartupCatalogueListsEndpoints();

}  // namespace haldor::devices
