#include "control/properties/sound_key_pending_calls.h"

HRESULT ApplySourceAudioRenderer(CVideoSource&) {
    return E_NOTIMPL;
}

HRESULT BuildPreloadedAudioTarget(CHaldorDlg&, const CVideoSourcePlace&, IJXMediaGraph&) {
    return E_NOTIMPL;
}
