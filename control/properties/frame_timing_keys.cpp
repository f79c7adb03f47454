#include "control/properties/key_groups.h"

HRESULT DispatchFrameTimingKeys(CHaldorDlg&, PropertyCall&) { return E_NOTIMPL; }
