#include "control/properties/key_groups.h"

HRESULT DispatchEnableSwitchKeys(CHaldorDlg&, PropertyCall&) { return E_NOTIMPL; }
