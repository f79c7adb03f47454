// The objects made from catalogue devices: a device's filter (bound from its moniker) with the
// control interfaces the entry offers, and its crossbars. They hold only the device's display
// name and answer from the catalogue; once the device is removed, their calls answer
// HRESULT_DEVICE_NOT_CONNECTED.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dshow/capture_controls.h"
#include "platform/dshow/device_catalogue_entries.h"
#include "platform/dshow/filter_interfaces.h"

namespace haldor::devices {

// The filter of the device with that display name: E_POINTER, VFW_E_NOT_FOUND for no such
// device, or the query's result for riid.
HRESULT CreateDeviceFilter(const std::u16string& displayName, REFIID riid, void** out);
// The device's crossbar `index` (0 for the one next to the decoder): VFW_E_NOT_FOUND when the
// device or the crossbar does not exist.
HRESULT CreateDeviceCrossbar(const std::u16string& displayName, int index, IAMCrossbar** out);

// The filter of the first catalogue device made by class (DeviceEntry::createdByClass) whose
// filter class is `filterClass`: REGDB_E_CLASSNOTREG when the catalogue holds none now.
HRESULT CreateDeviceFilterByClass(REFCLSID filterClass, REFIID riid, void** out);
// Puts the filter class of each of the devices that is made by class into the class table, so
// that CoCreateInstance makes it from the catalogue; a class stays registered when its device
// goes and then answers REGDB_E_CLASSNOTREG. The catalogue calls it for the devices it is given.
void RegisterCatalogueFilterClasses(const std::vector<DeviceEntry>& devices);

// Makes the object that answers a vendor interface of a device (entries list them by IID). The
// object answers for itself: asked for other interfaces, it does not lead back to the filter.
using VendorInterfaceFactory =
    std::function<HRESULT(const std::u16string& displayName, REFIID riid, void** out)>;
// Registers (or, with an empty function, removes) the factory of a vendor interface.
void RegisterVendorInterface(REFIID riid, VendorInterfaceFactory factory);

}  // namespace haldor::devices
