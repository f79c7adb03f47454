// The lock file that shares a named mutex with other processes of this user. Internal to
// platform/kernel.
//
// Open-file-description locks on two bytes of a 0600 file in the runtime folder: byte 0 is
// read-locked by every process that has the mutex open, byte 1 is write-locked by the process
// whose thread owns it. These locks belong to one open of the file, so every holder contends,
// and a process that dies frees them. The file's first byte holds 1 while the mutex is owned,
// so that after an owner died the next owner learns the mutex was abandoned. The process that
// closes the mutex last removes the file while it still holds byte 0 alone; an opener that finds
// its lock on a removed file opens the name again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/kernel/runtime_folder.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::kernel {

class MutexLockFile {
public:
    // Opens (or creates) the lock file of `name` and marks it open by this process; nothing on
    // failure, with the last error set. *existedElsewhere tells whether another process had it
    // open.
    static std::optional<MutexLockFile> Open(std::u16string_view name, bool* existedElsewhere);

    // Takes ownership for this process without waiting; false while another process owns it.
    // *abandoned tells whether the previous owner ended without giving it up.
    bool TryOwn(bool* abandoned);
    // Gives ownership up; `abandoned` is what the next owner will learn.
    void Disown(bool abandoned);

    // The last process to close the mutex removes its file, so that names used once do not pile
    // up in the runtime folder.
    ~MutexLockFile();
    MutexLockFile(MutexLockFile&&) = default;
    MutexLockFile& operator=(MutexLockFile&&) = default;

private:
    MutexLockFile(RuntimeFolder folder, std::string fileName, UniqueFd fd)
        : folder_(std::move(folder)), fileName_(std::move(fileName)), fd_(std::move(fd)) {}

    RuntimeFolder folder_;
    std::string fileName_;
    UniqueFd fd_;
};

}  // namespace haldor::kernel
