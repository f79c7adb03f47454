#include "app/shared_device_pending_calls.h"

void KeepCaptureOutputFormat(CHaldorDlg&, const CString&, IJXMediaGraph&) {}
