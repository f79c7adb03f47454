#include "control/properties/key_groups.h"

HRESULT DispatchAudioKeys(CHaldorDlg&, PropertyCall&) { return E_NOTIMPL; }
