// "vmickernel": the driver id the virtual microphone hands the custom audio renderer.
#pragma once

#include <string_view>

#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsVirtualMicrophoneKey(std::u16string_view key);
// Full trust both ways. A read gives the stored id text. A write stores the text; once the
// dialog has its window it rebuilds the virtual-microphone graph and answers that rebuild's
// result (a text that is no GUID fails it while the sound goes to the driver), before that S_OK.
HRESULT DispatchVirtualMicrophoneKey(CHaldorDlg& dialog, PropertyCall& call);
