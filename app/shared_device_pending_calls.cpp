#include "app/shared_device_pending_calls.h"

void RouteStoppedEntryCrossbar(CHaldorDlg&, const CString&, PreloadedSourceEntry&) {}

void KeepCaptureOutputFormat(CHaldorDlg&, const CString&, IJXMediaGraph&) {}
