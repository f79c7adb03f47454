// Placeholder until the encoder graph is built.
#include "app/main_dialog.h"

HRESULT CHaldorDlg::BuildEncoderGraph(OutputEntry&) {
    return E_NOTIMPL;
}
