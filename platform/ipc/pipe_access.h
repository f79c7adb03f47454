// What a pipe's creator asks about who may open it.
//
// Access here is always this user's only (named_pipes.h): user ids, not security identifiers,
// decide who may connect, and app containers do not exist. A creator's request is therefore
// not enforced but kept with the instance it created, so that tests and diagnostics can read
// what was asked (ipc_testing.h).
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

// One entry of the request: rights granted to one trustee, named by its SID text ("S-1-1-0").
struct PipeAccessEntry {
    std::u16string trustee;
    DWORD access;

    bool operator==(const PipeAccessEntry&) const = default;
};

// SECURITY_ATTRIBUTES::lpSecurityDescriptor of a CreateNamedPipeW call points at one of these
// (or is null for the default security). The entries are in the order given.
struct PipeAccessRequest {
    std::vector<PipeAccessEntry> entries;
};
