// "vmickernel": the driver id the virtual microphone hands the custom audio renderer.
#pragma once

#include <span>

#include <string_view>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsVirtualMicrophoneKey(std::u16string_view key);
// Its keys, as its dispatch serves them and the key listing shows them.
std::span<const KeyRow> VirtualMicrophoneKeyRows();
// Full trust both ways. A read gives the stored id text. A write stores the text; once the
// dialog has its window it rebuilds the virtual-microphone graph and answers that rebuild's
// result (a text that is no GUID fails it while the sound goes to the driver), before that S_OK.
HRESULT DispatchVirtualMicrophoneKey(CHaldorDlg& dialog, PropertyCall& call);
