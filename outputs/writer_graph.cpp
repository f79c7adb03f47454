// Placeholder until the writer graph is built.
#include "app/main_dialog.h"

HRESULT CHaldorDlg::BuildWriterGraph(OutputEntry&, OutputWriterPart&) {
    return E_NOTIMPL;
}
