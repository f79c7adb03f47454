// The statistics of a running output: "streamdrops:" + the output's name (in the caller's letter
// case), read at level 10 or more: "%d,%d" of the pictures its writer dropped and wrote, or an
// empty text when its statistics object counts none; S_OK whenever the output runs. An output
// that does not run answers the statistics getter's failure (E_INVALIDARG).
#pragma once

#include <span>

#include <string_view>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsOutputStatisticsKey(std::u16string_view key);
// Its keys, as its dispatch serves them and the key listing shows them.
std::span<const KeyRow> OutputStatisticsKeyRows();
// E_NOTIMPL for a write and for another key.
HRESULT DispatchOutputStatisticsKeys(CHaldorDlg& dialog, PropertyCall& call);
