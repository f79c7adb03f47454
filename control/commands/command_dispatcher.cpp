#include "app/main_dialog.h"

HRESULT CHaldorDlg::CallFunction(const WCHAR*, const WCHAR*, UINT) { return E_NOTIMPL; }
HRESULT CHaldorDlg::DispatchCommand(const WCHAR*, const WCHAR*, UINT) { return E_NOTIMPL; }
