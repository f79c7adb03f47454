// The per-user runtime folder that holds the files behind named objects (mutex lock files,
// pipe sockets, shared sections), and the encoding of object names into file names in it.
//
// The folder is $XDG_RUNTIME_DIR/haldor, or /tmp/haldor-<uid> without a usable XDG_RUNTIME_DIR.
// Since other users can write /tmp, the folder is checked before each use: it must be a real
// directory (not a symbolic link), owned by this user, with mode 0700. Anything else is refused,
// so another user can neither read these objects nor plant files among them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/types.h"

namespace haldor::kernel {

// A socket path must fit sun_path: 108 bytes including the terminating NUL.
constexpr std::size_t kMaxObjectPathLength = 107;

// Where the runtime folder is, without touching the file system.
std::string RuntimeFolderPath();

// Creates the runtime folder (mode 0700) when it is missing and checks it. ERROR_SUCCESS with
// its path in *folder; otherwise the error, with the reason written to standard error:
// ERROR_ACCESS_DENIED for a folder that is not a directory of this user with mode 0700.
DWORD OpenRuntimeFolder(std::string* folder);

// One file name for the object `name` of `kind` ("mutex", "pipe", ...), at most `maxLength`
// bytes: "<kind>-<name>", where the name's UTF-8 bytes outside [A-Za-z0-9._-] become %XX and
// a '.' that follows another '.' becomes %2E, so neither "/" nor ".." survives and different
// names give different file names. A name too long for `maxLength` keeps a prefix and ends in
// '~' and 16 hex digits of a hash of the whole encoding. Empty when `maxLength` leaves no room
// for that form.
std::string EncodeObjectName(std::string_view kind, std::u16string_view name,
                             std::size_t maxLength);

// The full path of an object's file in the runtime folder, no longer than
// kMaxObjectPathLength. ERROR_SUCCESS, an error of OpenRuntimeFolder, or
// ERROR_FILENAME_EXCED_RANGE when the folder leaves no room for a name.
DWORD RuntimeObjectPath(std::string_view kind, std::u16string_view name, std::string* path);

}  // namespace haldor::kernel
