// What the dialog asks of the camera sharing service before the service has its command
// channel: this file changes when it comes, and the dialog's one call stays.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

class CCamerasShare;
struct IUnknown;

// Hands the message of camera `name` to the service thread and waits until it is taken. The
// service sends no camera pictures yet, so there is nothing to hand over: S_OK.
HRESULT SendCamerasShareCommand(CCamerasShare& service, const CString& name, IUnknown* message);
