// "SetCapture" and "ResetCapture": the page starts and ends the dialog's eyedropper.
#include "htmlui/page_call_functions.h"

// False when the eyedropper could not start (no window to report to): the page must not wait
// for a pick that never comes.
HRESULT StartEyedropper(PageCall& call) {
    call.SetBoolean(call.dialog.StartEyedropper(call.FrameName()));
    return S_OK;
}

HRESULT StopEyedropper(PageCall& call) {
    call.dialog.StopEyedropper();
    call.SetBoolean(true);
    return S_OK;
}
