// What the automation object asks of the stream commands before they are built: this file
// changes when they come, and its callers stay.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"

class CHaldorDlg;

// Stops the running output of `channel`, or every running output for none: each writer graph is
// stopped and its entry removed. The stream commands will add their notifications and the
// virtual-camera outputs; this form stops only what runs. S_OK.
HRESULT StopStream(CHaldorDlg& dialog, const WCHAR* channel);
