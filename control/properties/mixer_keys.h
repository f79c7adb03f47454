// The render engine's keys: "mixeradapter", the adapter the engine is set up on, and "mixer" +
// path, any text property of the engine by its path.
#pragma once

#include <span>

#include <string_view>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsMixerKey(std::u16string_view key);
// Its keys, as its dispatch serves them and the key listing shows them.
std::span<const KeyRow> MixerKeyRows();
// "mixeradapter" is read ("%I64d") and written (an unsigned 64-bit decimal) at every level; the
// render thread's set-up reads it from its own thread. "mixer" + path needs full trust and hands
// the read or write to the engine's text property at that path, whose failure comes back;
// E_UNEXPECTED while there is no engine.
HRESULT DispatchMixerKeys(CHaldorDlg& dialog, PropertyCall& call);
