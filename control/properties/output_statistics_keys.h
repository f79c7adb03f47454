// The "stream" keys: the connected-streams count, the largest output frame in an aspect, the
// statistics, stream time and last rendered frame of a running output (named in the caller's
// letter case), the connected virtual-camera clients and the replay folder. The group owns the
// prefix: another key beginning "stream" gives E_NOTIMPL.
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
HRESULT DispatchOutputStatisticsKeys(CHaldorDlg& dialog, PropertyCall& call);
