// The identities capture devices carry in their DirectShow monikers: USB vendor and product ids,
// PCI vendor and device ids, and the device instance path with the ids of a USB device. The
// graph configuration and the live device appliers tell capture cards apart by them.
#pragma once

#include <map>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

// A USB device moniker ("@device:pnp:\\?\usb#...", any case): `vendor` and `product` get the
// four characters after its first "vid_" and its first "pid_" (fewer at the text's end), in
// lower case. E_FAIL, with the outputs untouched, for another moniker or without both marks.
HRESULT ParseUsbVidPid(const CString& moniker, CString& vendor, CString& product);
// The same for a PCI device moniker ("@device:pnp:\\?\pci#...") with "ven_" and "dev_".
HRESULT ParsePciVenDev(const CString& moniker, CString& vendor, CString& device);

// The device instance path of a device moniker: the lower-cased text between
// "@device:pnp:\\?\" and the first "#{", with every '#' made a '\'. E_FAIL, `path` untouched,
// for a moniker without either.
HRESULT ParseDeviceInstancePath(const CString& moniker, CString& path);

// What a USB instance path names ("usb\vid_046d&pid_0825&mi_00\6&1a2b&0&0000"): the ids of its
// second part by name ("vid" -> "046d"), and the pieces of its third.
struct UsbDeviceIds {
    std::map<CString, CString> ids;
    std::vector<CString> instanceParts;
};
// Fills `ids` from an instance path of exactly three '\'-separated parts whose first is "usb"
// (any case); the other two are taken in lower case, cut at '&', and each id at its first '_'
// (an id without '_' is a name with an empty value; of two equal names the first is kept).
// E_INVALIDARG, `ids` untouched, for any other path.
HRESULT ParseUsbDeviceIds(const CString& path, UsbDeviceIds& ids);
