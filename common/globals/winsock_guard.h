// The process's one start of the sockets library, made by the start-up and undone at exit.
#pragma once

#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"

class WinsockGuard {
public:
    WinsockGuard() = default;
    // Cleans up the start when one was kept.
    ~WinsockGuard();

    WinsockGuard(const WinsockGuard&) = delete;
    WinsockGuard& operator=(const WinsockGuard&) = delete;

    // Unless already started: WSAStartup for version 2.2. The start is kept only when 2.2 is
    // granted; another version is cleaned up at once. A start that failed is not cleaned up,
    // since there is nothing to undo. Whether a start is kept.
    bool Start();

    bool IsStarted();

private:
    CCritSec lock_;
    DWORD started_ = 0;
};
