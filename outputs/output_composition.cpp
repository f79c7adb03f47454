// Placeholder until the output compositions are built.
#include "app/main_dialog.h"

HRESULT CHaldorDlg::UpdateOutputComposition(CompositionRef*, const CZorvicStreamingOutputSet&) {
    return E_NOTIMPL;
}
