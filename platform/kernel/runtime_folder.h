// The per-user runtime folder that holds the files behind named objects (mutex lock files,
// pipe sockets, shared sections), and the encoding of object names into file names in it.
//
// The folder is $XDG_RUNTIME_DIR/haldor, or, without a usable XDG_RUNTIME_DIR, "runtime" in the
// per-user folder (platform/environment/user_folder.h), never a fixed name in the shared
// temporary folder that another user could take first. Each use opens the folder once and
// checks that descriptor: a real directory (not a symbolic link), owned by this user, mode
// 0700. Anything else is refused, so another user can neither read these objects nor plant
// files among them. Files are then reached relative to the descriptor, so neither a long folder
// path nor a folder swapped after the check changes which files are used.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/types.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::kernel {

// The longest file name of an object. Sockets are reached through "/proc/self/fd/<folder>/"
// (at most 25 bytes) and must fit sun_path (107 bytes and a NUL), whatever the folder's path.
constexpr std::size_t kMaxObjectNameLength = 80;

// Where the runtime folder is, without touching the file system; empty when neither
// XDG_RUNTIME_DIR nor a home folder is known.
std::string RuntimeFolderPath();

// An opened and checked runtime folder. Copies share one descriptor, closed with the last.
class RuntimeFolder {
public:
    // Creates the folder (mode 0700, and the per-user folder above it when that is the parent)
    // when it is missing, opens and checks it. ERROR_SUCCESS with *folder set; otherwise the
    // error, with the reason written to standard error: ERROR_ACCESS_DENIED for a folder that
    // is not a directory of this user with mode 0700, ERROR_PATH_NOT_FOUND without a home.
    static DWORD Open(RuntimeFolder* folder);

    // The folder's descriptor, for the *at calls (opened with O_PATH: not for reading).
    int fd() const { return fd_->get(); }
    // The folder's path, for messages and as a key; files are reached through fd().
    const std::string& path() const { return path_; }
    // A path to `fileName` in the folder that goes through the folder's descriptor, at most
    // 25 bytes longer than the name whatever the folder's path: for calls that take nothing
    // but a path, such as socket addresses. Valid while this object (or a copy) lives.
    std::string PathThroughDescriptor(std::string_view fileName) const;

private:
    std::shared_ptr<const UniqueFd> fd_;
    std::string path_;
};

// One file name for the object `name` of `kind` ("mutex", "pipe", ...), at most `maxLength`
// bytes: "<kind>-<name>", where the name's UTF-8 bytes outside [A-Za-z0-9._-] become %XX and
// a '.' that follows another '.' becomes %2E, so neither "/" nor ".." survives and different
// names give different file names. A name too long for `maxLength` keeps a prefix and ends in
// '~' and 16 hex digits of a hash of the whole encoding. Empty when `maxLength` leaves no room
// for that form.
std::string EncodeObjectName(std::string_view kind, std::u16string_view name,
                             std::size_t maxLength);

// The file name of an object in the runtime folder: EncodeObjectName with
// kMaxObjectNameLength, so the same name gives the same file whatever the folder's path.
std::string ObjectFileName(std::string_view kind, std::u16string_view name);

}  // namespace haldor::kernel
