#include "app/main_dialog.h"

HRESULT CHaldorDlg::GetProperty(const WCHAR*, BSTR*, UINT) { return E_NOTIMPL; }
HRESULT CHaldorDlg::SetProperty(const WCHAR*, const WCHAR*, UINT) { return E_NOTIMPL; }
HRESULT CHaldorDlg::DispatchProperty(const CString&, CString&, bool, UINT) { return E_NOTIMPL; }
