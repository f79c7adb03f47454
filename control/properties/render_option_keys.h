// The view and render options: "swgfx", the mix preview ("mixpreview:" + "enable", "scale",
// "alpha", "border"), "randomnoise", the host windows ("hosthwnd"), the source mouse event rate,
// "remembercams", "copypastetext", anti-aliasing ("msaa", "msaacaps", "mlaa") and "snapenable".
// Every key needs full trust.
#pragma once

#include <span>

#include <string_view>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsRenderOptionKey(std::u16string_view key);
// Its keys, as its dispatch serves them and the key listing shows them.
std::span<const KeyRow> RenderOptionKeyRows();
// E_NOTIMPL for a direction a key does not have and for another key.
HRESULT DispatchRenderOptionKeys(CHaldorDlg& dialog, PropertyCall& call);
