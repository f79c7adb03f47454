// A camera client of the virtual-camera frame server, as the dialog keeps it by client name.
#pragma once

#include "platform/base/types.h"

struct VirtualCameraClient {
    INT active = 0;       // non-zero while the client takes pictures
    DWORD processId = 0;  // the client's process
};
