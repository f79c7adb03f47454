#include "platform/ipc/sections.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "platform/base/hresult.h"
#include "platform/ipc/ipc_testing.h"
#include "platform/ipc/trusted_uid.h"
#include "platform/kernel/runtime_folder.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::ipc {
namespace {

class SectionObject final : public kernel::KernelObject {
public:
    SectionObject(kernel::UniqueFd fd, bool writable) : fd_(std::move(fd)), writable_(writable) {}
    // The section this process created under a name: the name goes with its last handle.
    SectionObject(kernel::UniqueFd fd, bool writable, kernel::RuntimeFolder folder,
                  std::string fileName, const struct stat& st)
        : fd_(std::move(fd)),
          writable_(writable),
          folder_(std::move(folder)),
          createdName_(std::move(fileName)),
          device_(st.st_dev),
          inode_(st.st_ino) {}
    ~SectionObject() override {
        struct stat st {};
        if (!createdName_.empty() &&
            fstatat(folder_.fd(), createdName_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            st.st_dev == device_ && st.st_ino == inode_) {
            unlinkat(folder_.fd(), createdName_.c_str(), 0);
        }
    }

    int fd() const { return fd_.get(); }
    bool writable() const { return writable_; }

private:
    kernel::UniqueFd fd_;
    bool writable_;
    kernel::RuntimeFolder folder_;
    std::string createdName_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// The size ScopedSectionCutWhileRead cuts read sections to; negative while no test asks.
std::atomic<long long> g_cutWhileRead{-1};

// Cuts the section behind `fd` as a peer would; `fd` may be open for reading only.
void CutSection(int fd, long long size) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    kernel::UniqueFd writable(open(self.c_str(), O_WRONLY | O_CLOEXEC));
    if (!writable.valid() || ftruncate(writable.get(), static_cast<off_t>(size)) != 0) {
        std::fputs("ScopedSectionCutWhileRead: cannot cut the section\n", stderr);
    }
}

// Allocates the section's space now: a full runtime folder then fails the creation, where a
// sparse file would fail a later write through a view with SIGBUS.
bool AllocateSpace(int fd, off_t size) {
    return posix_fallocate(fd, 0, size) == 0;
}

// Views by address, with their lengths for munmap.
std::mutex& ViewMutex() {
    static std::mutex* const mutex = new std::mutex;
    return *mutex;
}
std::map<const void*, std::size_t>& Views() {
    static auto* const views = new std::map<const void*, std::size_t>;
    return *views;
}

HANDLE FailNull(DWORD error) {
    SetLastError(error);
    return nullptr;
}

// A section file may be used only when it is a regular file of the trusted user with mode 0600.
bool IsSectionFile(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == TrustedUid() &&
           (st.st_mode & 07777) == 0600;
}

// Opens the file of an existing section; O_NONBLOCK keeps a FIFO planted under the name from
// blocking the open. ERROR_FILE_NOT_FOUND for anything that is not one of our sections.
DWORD OpenSectionFile(const kernel::RuntimeFolder& folder, const std::string& fileName,
                      bool writable, kernel::UniqueFd* file) {
    kernel::UniqueFd fd(
        openat(folder.fd(), fileName.c_str(),
               (writable ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid() || !IsSectionFile(fd.get())) {
        return ERROR_FILE_NOT_FOUND;
    }
    *file = std::move(fd);
    return ERROR_SUCCESS;
}

HANDLE AddSection(std::shared_ptr<SectionObject> section, DWORD lastError) {
    HANDLE handle = kernel::AddHandle(std::move(section));
    if (handle != nullptr) {
        SetLastError(lastError);
    }
    return handle;
}

HANDLE CreateUnnamed(off_t size, bool writable) {
    kernel::UniqueFd fd(memfd_create("haldor-section", MFD_CLOEXEC));
    if (!fd.valid() || !AllocateSpace(fd.get(), size)) {
        return FailNull(ERROR_NOT_ENOUGH_MEMORY);
    }
    return AddSection(std::make_shared<SectionObject>(std::move(fd), writable), ERROR_SUCCESS);
}

HANDLE CreateNamed(const kernel::RuntimeFolder& folder, const std::string& fileName, off_t size,
                   bool writable) {
    kernel::UniqueFd fd(openat(folder.fd(), fileName.c_str(),
                               O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.valid()) {
        struct stat st {};
        // The umask may have narrowed the mode; a section file is exactly 0600.
        if (fchmod(fd.get(), 0600) != 0 || !AllocateSpace(fd.get(), size) ||
            fstat(fd.get(), &st) != 0) {
            unlinkat(folder.fd(), fileName.c_str(), 0);
            return FailNull(ERROR_NOT_ENOUGH_MEMORY);
        }
        return AddSection(
            std::make_shared<SectionObject>(std::move(fd), writable, folder, fileName, st),
            ERROR_SUCCESS);
    }
    if (errno != EEXIST) {
        return FailNull(ERROR_ACCESS_DENIED);
    }
    // The name exists: open that section, as the platform does, when it is one of ours.
    if (OpenSectionFile(folder, fileName, writable, &fd) != ERROR_SUCCESS) {
        return FailNull(ERROR_ACCESS_DENIED);
    }
    return AddSection(std::make_shared<SectionObject>(std::move(fd), writable),
                      ERROR_ALREADY_EXISTS);
}

}  // namespace
}  // namespace haldor::ipc

using haldor::ipc::FailNull;
using haldor::ipc::SectionObject;

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES /*security*/, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCWSTR name) {
    if (file != INVALID_HANDLE_VALUE) {
        return FailNull(ERROR_INVALID_HANDLE);
    }
    const ULONGLONG size = (static_cast<ULONGLONG>(maximumSizeHigh) << 32) | maximumSizeLow;
    if ((protect != PAGE_READWRITE && protect != PAGE_READONLY) || size == 0 ||
        size > static_cast<ULONGLONG>(INT64_MAX)) {
        return FailNull(ERROR_INVALID_PARAMETER);
    }
    const bool writable = protect == PAGE_READWRITE;
    if (name == nullptr || name[0] == 0) {
        return haldor::ipc::CreateUnnamed(static_cast<off_t>(size), writable);
    }
    haldor::kernel::RuntimeFolder folder;
    const DWORD error = haldor::kernel::RuntimeFolder::Open(&folder);
    if (error != ERROR_SUCCESS) {
        return FailNull(error);
    }
    return haldor::ipc::CreateNamed(folder, haldor::kernel::ObjectFileName("section", name),
                                    static_cast<off_t>(size), writable);
}

HANDLE OpenFileMappingW(DWORD desiredAccess, BOOL /*inheritHandle*/, LPCWSTR name) {
    const bool writable = (desiredAccess & FILE_MAP_WRITE) != 0;
    if (name == nullptr || name[0] == 0 ||
        (desiredAccess & (FILE_MAP_READ | FILE_MAP_WRITE)) == 0) {
        return FailNull(ERROR_INVALID_PARAMETER);
    }
    haldor::kernel::RuntimeFolder folder;
    DWORD error = haldor::kernel::RuntimeFolder::Open(&folder);
    haldor::kernel::UniqueFd fd;
    if (error == ERROR_SUCCESS) {
        error = haldor::ipc::OpenSectionFile(
            folder, haldor::kernel::ObjectFileName("section", name), writable, &fd);
    }
    if (error != ERROR_SUCCESS) {
        return FailNull(error);
    }
    return haldor::ipc::AddSection(std::make_shared<SectionObject>(std::move(fd), writable),
                                   ERROR_SUCCESS);
}

LPVOID MapViewOfFile(HANDLE section, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                     SIZE_T bytesToMap) {
    std::shared_ptr<SectionObject> object = haldor::kernel::FindHandleAs<SectionObject>(section);
    if (object == nullptr) {
        return FailNull(ERROR_INVALID_HANDLE);
    }
    const bool write = (desiredAccess & FILE_MAP_WRITE) != 0;
    if (!write && (desiredAccess & FILE_MAP_READ) == 0) {
        return FailNull(ERROR_INVALID_PARAMETER);
    }
    if (write && !object->writable()) {
        return FailNull(ERROR_ACCESS_DENIED);
    }
    const ULONGLONG offset = (static_cast<ULONGLONG>(fileOffsetHigh) << 32) | fileOffsetLow;
    if (offset % kSectionViewGranularity != 0) {
        return FailNull(ERROR_MAPPED_ALIGNMENT);
    }
    struct stat st {};
    if (fstat(object->fd(), &st) != 0) {
        return FailNull(ERROR_INVALID_HANDLE);
    }
    const ULONGLONG size = static_cast<ULONGLONG>(st.st_size);
    if (offset >= size || bytesToMap > size - offset) {
        return FailNull(ERROR_ACCESS_DENIED);
    }
    const std::size_t length =
        bytesToMap != 0 ? bytesToMap : static_cast<std::size_t>(size - offset);
    void* view = mmap(nullptr, length, write ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED,
                      object->fd(), static_cast<off_t>(offset));
    if (view == MAP_FAILED) {
        return FailNull(ERROR_NOT_ENOUGH_MEMORY);
    }
    std::lock_guard lock(haldor::ipc::ViewMutex());
    haldor::ipc::Views()[view] = length;
    return view;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
    std::lock_guard lock(haldor::ipc::ViewMutex());
    auto it = haldor::ipc::Views().find(baseAddress);
    if (it == haldor::ipc::Views().end()) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    munmap(const_cast<void*>(it->first), it->second);
    haldor::ipc::Views().erase(it);
    return TRUE;
}

BOOL GetSectionSize(HANDLE section, ULONGLONG* size) {
    std::shared_ptr<SectionObject> object = haldor::kernel::FindHandleAs<SectionObject>(section);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    struct stat st {};
    if (size == nullptr || fstat(object->fd(), &st) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *size = static_cast<ULONGLONG>(st.st_size);
    return TRUE;
}

BOOL ReadSection(HANDLE section, SIZE_T count, std::vector<BYTE>* bytes) {
    std::shared_ptr<SectionObject> object = haldor::kernel::FindHandleAs<SectionObject>(section);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    struct stat st {};
    if (bytes == nullptr || fstat(object->fd(), &st) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Checked before allocating, so a size a peer names costs no more than its section holds.
    if (count > static_cast<ULONGLONG>(st.st_size)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::vector<BYTE> copy;
    try {
        copy.resize(count);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    if (const long long cut = haldor::ipc::g_cutWhileRead.load(); cut >= 0) {
        haldor::ipc::CutSection(object->fd(), cut);
    }
    // The file, not a view: bytes the section no longer holds end the read short.
    for (std::size_t done = 0; done < count;) {
        const ssize_t n =
            pread(object->fd(), copy.data() + done, count - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        done += static_cast<std::size_t>(n);
    }
    *bytes = std::move(copy);
    return TRUE;
}

ipc_testing::ScopedSectionCutWhileRead::ScopedSectionCutWhileRead(ULONGLONG size)
    : previous_(haldor::ipc::g_cutWhileRead.exchange(static_cast<long long>(size))) {}

ipc_testing::ScopedSectionCutWhileRead::~ScopedSectionCutWhileRead() {
    haldor::ipc::g_cutWhileRead.store(previous_);
}
