#include "control/properties/key_groups.h"

HRESULT DispatchEffectListKeys(CHaldorDlg&, PropertyCall&) { return E_NOTIMPL; }
