#include "control/properties/key_groups.h"

HRESULT DispatchVersionKey(CHaldorDlg&, PropertyCall&) { return E_NOTIMPL; }
