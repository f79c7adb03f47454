// The virtual cameras, full trust only: whether clients take pictures ("vcamconn"), the picture
// both cameras are fed ("vcamsource") and the kernel camera driver's id ("vcamkernel").
#pragma once

#include <span>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsVirtualCameraKey(PropertyKey key);
std::span<const KeyRow> VirtualCameraKeyRows();
HRESULT DispatchVirtualCameraKeys(CHaldorDlg& dialog, PropertyCall& call);
