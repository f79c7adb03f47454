// The names the studio host and the companion camera capture process share, each made from the
// id the host gives the process: its events, its graph's item name and its video channel.
#pragma once

#include "platform/text/cstring.h"

// The program, installed beside the host's executable.
inline constexpr WCHAR kCameraCaptureProcessFileName[] = u"Zorvic.cam";

inline CString CaptureProcessStopEventName(const CString& id) {
    return CString(u"Global\\HaldorCamCapStopEvent_") + id;
}
inline CString CaptureProcessStartEventName(const CString& id) {
    return CString(u"Global\\HaldorCamCapStartEvent_") + id;
}
inline CString CaptureProcessGraphName(const CString& id) {
    return CString(u"HaldorCamCapGraph ") + id;
}
inline CString CaptureProcessChannelName(const CString& id) {
    return CString(u"HaldorCamCap_") + id + u"_VIDEO";
}
