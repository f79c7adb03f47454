#include "devices/audio_detection_pending_calls.h"

HRESULT DetectAssociatedAudioDevice(const CString&, CString&) {
    return E_NOTIMPL;
}

HRESULT DetectBuiltinAudioDevice(const CString&) {
    return E_NOTIMPL;
}
