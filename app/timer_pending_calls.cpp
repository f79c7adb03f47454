#include "app/timer_pending_calls.h"

#include "app/main_dialog.h"
#include "app/preloaded_sources.h"
#include "items/video_item.h"

bool HasActiveAttachedPage(const CVideoItem&) {
    return false;
}

// The device checks of the capture devices do not exist yet: every input counts as sound.
INT CHaldorDlg::CheckCaptureInputSize(CVideoPlaceGlobalCam&, IKsPropertySet*, LONG, LONG) {
    return 1;
}

INT CHaldorDlg::PollCaptureSignalProperty(CVideoPlaceGlobalCam&, IAMCrossbar*, IKsPropertySet*) {
    return 1;
}
