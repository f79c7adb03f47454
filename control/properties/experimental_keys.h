// The switches marked experimental ("experimental:" + name): sound update and control, source
// properties in a new dialog, source selection, two capture-device quirks of the feature word,
// the eye tracker, the splitter mode, multi-track recording, the presentation format and the
// audio engine mode.
#pragma once

#include <span>

#include <string_view>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsExperimentalKey(std::u16string_view key);
// Its keys, as its dispatch serves them and the key listing shows them.
std::span<const KeyRow> ExperimentalKeyRows();
// Full trust both ways, except "experimental:tobiiactive", read at every level and never
// written. Changes of multi-track recording and of the audio engine mode rebuild the audio
// graphs once the dialog has its window. E_NOTIMPL for a name the group does not have.
HRESULT DispatchExperimentalKeys(CHaldorDlg& dialog, PropertyCall& call);
