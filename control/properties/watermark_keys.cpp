#include "control/properties/key_groups.h"

HRESULT DispatchWatermarkKeys(CHaldorDlg&, PropertyCall&) { return E_NOTIMPL; }
