// The last groups of the chain: "app:" (the clipboard's text), "global:" (the log output file)
// and "utils:" (questions about capture devices).
#pragma once

#include <span>

#include <string_view>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsUtilityKey(std::u16string_view key);
// Its keys, as its dispatch serves them and the key listing shows them.
std::span<const KeyRow> UtilityKeyRows();
// - "app:clipboard": the clipboard's text, read at every level;
// - "global:logoutput": full trust; the log output file's path, and a write opens the named file
//   for appending (a regular file only) or closes it for the empty text; the open's failure;
// - "utils:detectassocaud:", "utils:detectbuiltinaud:" ("1" or "0"),
//   "utils:detectcamactiveprocess:" and "utils:detectusbspeed:" ("%d,%s") + a device's display
//   name, read at every level; the detection's or the camera consumers companion's failure.
// Never written but "global:logoutput"; E_NOTIMPL for a key these groups do not have.
HRESULT DispatchUtilityKeys(CHaldorDlg& dialog, PropertyCall& call);
