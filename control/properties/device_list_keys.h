// The device and game list keys: "gsenum" (the running games, read at level 10 or more),
// "dshowenum:" + a category word and "wasapienum" (read at every trust level), and "screenenum"
// (the screens and windows to capture, at full trust), never written.
// They sit in the group that answers after the scene keys.
#pragma once

#include <span>

#include <string_view>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsDeviceListKey(std::u16string_view key);
// Its keys, as its dispatch serves them and the key listing shows them.
std::span<const KeyRow> DeviceListKeyRows();
// The running games as the document "configuration" (records/game_source_list.h); the devices
// and endpoints as "list" (devices/device_list_xml.h). E_NOTIMPL for a write or another key.
HRESULT DispatchDeviceListKeys(CHaldorDlg& dialog, PropertyCall& call);
