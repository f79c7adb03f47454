// The view and render options: "swgfx", the mix preview ("mixpreview:" + "enable", "scale",
// "alpha", "border"), "randomnoise", the host windows ("hosthwnd"), the source mouse event rate,
// "remembercams", "copypastetext", anti-aliasing ("msaa", "msaacaps", "mlaa") and "snapenable".
// Every key needs full trust.
#pragma once

#include <string_view>

#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsRenderOptionKey(std::u16string_view key);
// E_NOTIMPL for a direction a key does not have and for another key.
HRESULT DispatchRenderOptionKeys(CHaldorDlg& dialog, PropertyCall& call);
