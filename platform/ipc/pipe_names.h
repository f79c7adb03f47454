// Pipe names and the files behind them. Internal to platform/ipc.
#pragma once

#include <sys/un.h>

#include <string>

#include "platform/base/types.h"
#include "platform/kernel/runtime_folder.h"

namespace haldor::ipc {

// The files of one pipe name in the runtime folder: the listening socket, and the lock file that
// the serving process holds for as long as it serves the name. Both are reached through the
// folder's descriptor.
struct PipeFiles {
    kernel::RuntimeFolder folder;
    std::string socketName;
    std::string lockName;

    // The socket's full path: the key of the pipe in this process's tables.
    std::string SocketPath() const { return folder.path() + "/" + socketName; }
    // The socket's address, through the folder's descriptor, so that it fits sun_path whatever
    // the folder's path; valid while `folder` lives.
    sockaddr_un SocketAddress() const;
};

// Takes "\\.\pipe\NAME" apart; NAME (non-empty) is the pipe's own name, folded to lower case
// in ASCII so that names compare as the platform compares them. ERROR_SUCCESS,
// ERROR_BAD_NETPATH for a server other than ".", ERROR_INVALID_NAME for anything that is not a
// pipe name.
DWORD ParsePipeName(LPCWSTR path, std::u16string* name);

// The files of `path`: ERROR_SUCCESS, an error of ParsePipeName, or one of the runtime folder.
DWORD FindPipeFiles(LPCWSTR path, PipeFiles* files);

}  // namespace haldor::ipc
