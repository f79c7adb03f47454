#include "control/properties/key_groups.h"

HRESULT DispatchGameSourceSettingKeys(CHaldorDlg&, PropertyCall&) { return E_NOTIMPL; }
