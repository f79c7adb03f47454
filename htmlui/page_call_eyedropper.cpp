// "SetCapture" and "ResetCapture": the page starts and ends the dialog's eyedropper.
#include "htmlui/page_call_functions.h"

HRESULT StartEyedropper(PageCall& call) {
    call.dialog.StartEyedropper(call.FrameName());
    call.SetBoolean(true);
    return S_OK;
}

HRESULT StopEyedropper(PageCall& call) {
    call.dialog.StopEyedropper();
    call.SetBoolean(true);
    return S_OK;
}
