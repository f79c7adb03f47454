// Test hooks of pipes and sections.
#pragma once

#include <optional>
#include <vector>

#include "platform/base/types.h"
#include "platform/ipc/pipe_access.h"

namespace ipc_testing {

// The access the most recent instance this process created for a pipe name it still serves
// asked for.
struct RecordedPipeAccess {
    bool defaultSecurity;  // no request was given; `entries` is then empty
    std::vector<PipeAccessEntry> entries;
};

// What was asked for `pipeName` ("\\.\pipe\NAME"), nothing when this process serves no
// instance of it.
std::optional<RecordedPipeAccess> RequestedPipeAccess(LPCWSTR pipeName);

// While it lives, `pipeName` looks as a server that died leaves it: its socket file is there but
// nobody listens, so clients find the pipe busy (ERROR_PIPE_BUSY). A server created meanwhile
// takes the name over.
class ScopedDeadPipeServer {
public:
    explicit ScopedDeadPipeServer(LPCWSTR pipeName);
    ~ScopedDeadPipeServer();
    ScopedDeadPipeServer(const ScopedDeadPipeServer&) = delete;
    ScopedDeadPipeServer& operator=(const ScopedDeadPipeServer&) = delete;

private:
    int socket_;
};

// While it lives, peers and section files must belong to `uid` instead of this process's user:
// a test makes its own peers and files look foreign with any other id.
class ScopedTrustedUid {
public:
    explicit ScopedTrustedUid(unsigned uid);
    ~ScopedTrustedUid();
    ScopedTrustedUid(const ScopedTrustedUid&) = delete;
    ScopedTrustedUid& operator=(const ScopedTrustedUid&) = delete;

private:
    unsigned previous_;
};

// While it lives, ReadSection cuts the section it reads to `size` bytes after it took the
// section's bounds and before it copies, as a peer that truncates its section at that moment
// would. (Kept with the sections, in sections.cpp.)
class ScopedSectionCutWhileRead {
public:
    explicit ScopedSectionCutWhileRead(ULONGLONG size);
    ~ScopedSectionCutWhileRead();
    ScopedSectionCutWhileRead(const ScopedSectionCutWhileRead&) = delete;
    ScopedSectionCutWhileRead& operator=(const ScopedSectionCutWhileRead&) = delete;

private:
    long long previous_;
};

}  // namespace ipc_testing
