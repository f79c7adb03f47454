// Placeholder until the output manager is built.
#include "app/main_dialog.h"

HRESULT CHaldorDlg::StartStream(const WCHAR*) { return E_NOTIMPL; }
HRESULT CHaldorDlg::SetOutputRunState(OutputEntry&, INT) { return E_NOTIMPL; }
HRESULT CHaldorDlg::SendMetadata(const WCHAR*) { return E_NOTIMPL; }
HRESULT CHaldorDlg::ShareOrBuildEncoder(OutputEntry&) { return E_NOTIMPL; }
