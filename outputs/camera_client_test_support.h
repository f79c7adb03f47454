// A camera client's end of the virtual-camera frame server's pipe, for tests. Test code only.
#pragma once

#include "platform/base/types.h"
#include "platform/clock/test_watchdog.h"
#include "platform/ipc/named_pipes.h"
#include "platform/ipc/overlapped_io.h"
#include "platform/kernel/handles.h"
#include "platform/text/cstring.h"

namespace outputs_testing {

// The client end of `pipeName`, opened once the server takes connections; null when it never
// did within the real-time limit.
inline HANDLE OpenCameraClient(const CString& pipeName) {
    HANDLE pipe = nullptr;
    haldor::testing::WaitUntil([&] {
        WaitNamedPipeW(pipeName.GetString(), 20);
        HANDLE opened = CreateFileW(pipeName.GetString(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        if (opened == INVALID_HANDLE_VALUE) {
            return false;
        }
        pipe = opened;
        return true;
    });
    return pipe;
}

// Reads until the server ends the connection and answers the read's error; whatever the server
// sent before is skipped. A server that never ends it trips the watchdog.
inline DWORD ReadUntilDropped(HANDLE pipe) {
    haldor::testing::Watchdog watchdog;
    BYTE buffer[256];
    DWORD read = 0;
    while (ReadFile(pipe, buffer, sizeof(buffer), &read, nullptr)) {
    }
    return GetLastError();
}

}  // namespace outputs_testing
