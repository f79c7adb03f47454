// Test hooks of the sockets library's start and clean-up.
#pragma once

#include "platform/base/types.h"

namespace winsock_testing {

// The highest version WSAStartup grants (MAKEWORD(2, 2) until reset).
void SetHighestVersion(WORD version);
// WSAStartup fails with `error` (0: succeeds again).
void SetStartupError(int error);

struct Calls {
    int startups = 0;     // successful WSAStartup calls
    int cleanups = 0;     // WSACleanup calls, successful or not
    int outstanding = 0;  // starts not yet undone
};
Calls GetCalls();

// Back to the defaults, with no start outstanding and the calls forgotten.
void Reset();

}  // namespace winsock_testing
