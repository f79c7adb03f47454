#include "platform/files/file_replace.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>

#include "platform/files/file_replace_testing.h"
#include "platform/files/native_path.h"
#include "platform/files/regular_file.h"
#include "platform/kernel/errno_mapping.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::files {
namespace {

// As many links as the kernel itself follows in one path.
constexpr int kMaxLinkHops = 40;
// Room for the temporary name's dot and suffix within the longest file name.
constexpr std::size_t kMaxNamePartInTemporary = 200;
// Each retry means another save of the same file finished meanwhile; a bound keeps a flood of
// them from holding this one for ever.
constexpr int kMaxTemporaryAttempts = 64;

std::atomic<void (*)()> g_beforeRenameHook{nullptr};

HRESULT LastError() {
    return kernel::HresultFromErrno(errno);
}

// The folder part of a path ("" for "/name", "." for a bare name).
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The file a chain of symbolic links at `path` ends at; `path` itself when it is no link. What
// the last link names need not exist: saving through it creates that file.
HRESULT FollowLinks(std::string path, std::string* target) {
    char link[PATH_MAX];
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        const ssize_t length = readlink(path.c_str(), link, sizeof link);
        if (length < 0) {
            // Not a link, or nothing there: this is the file. Other failures show again, with
            // their own error, when the folder is opened.
            *target = std::move(path);
            return S_OK;
        }
        if (static_cast<std::size_t>(length) == sizeof link) {
            return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
        }
        const std::string named(link, static_cast<std::size_t>(length));
        if ((!named.empty() && named.front() == '/') || path.find('/') == std::string::npos) {
            path = named;
        } else {
            path = FolderOf(path) + "/" + named;
        }
    }
    return HRESULT_FROM_WIN32(ERROR_CANT_RESOLVE_FILENAME);
}

HRESULT WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return LastError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return S_OK;
}

// The temporary file beside a file, held under an exclusive lock for the whole save. Saves of one
// file share its name, so a killed save leaves one stale file that the next save reuses instead
// of one more each time. Between opening and locking, another save may have renamed the file we
// opened over its target; the lock then holds that target, not a temporary, so the name is looked
// up again and the open repeated until both are the same file.
class LockedTemporary {
public:
    LockedTemporary(int folder, const std::string& name)
        : m_folder(folder), m_name("." + name.substr(0, kMaxNamePartInTemporary) + ".saving") {}
    ~LockedTemporary() {
        if (m_file.valid() && !m_renamed) {
            unlinkat(m_folder, m_name.c_str(), 0);
        }
    }
    LockedTemporary(const LockedTemporary&) = delete;
    LockedTemporary& operator=(const LockedTemporary&) = delete;

    HRESULT Take() {
        for (int attempt = 0; attempt < kMaxTemporaryAttempts; ++attempt) {
            kernel::UniqueFd file(openat(m_folder, m_name.c_str(),
                                         O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                                         0600));
            if (!file.valid()) {
                return LastError();
            }
            struct stat opened {};
            if (fstat(file.get(), &opened) != 0) {
                return LastError();
            }
            // Something other than a stale file of ours at the name is never written through:
            // its content, and with it its owner, would become the saved file.
            if (!S_ISREG(opened.st_mode) || opened.st_uid != geteuid()) {
                return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
            }
            while (flock(file.get(), LOCK_EX) != 0) {
                if (errno != EINTR) {
                    return LastError();
                }
            }
            struct stat named {};
            if (fstatat(m_folder, m_name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT) {
                    return LastError();
                }
            } else if (named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
                m_file = std::move(file);
                return S_OK;
            }
        }
        return HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION);
    }

    int fd() const { return m_file.get(); }
    const std::string& name() const { return m_name; }
    void MarkRenamed() { m_renamed = true; }

private:
    int m_folder;
    std::string m_name;
    kernel::UniqueFd m_file;
    bool m_renamed = false;
};

}  // namespace

HRESULT ReplaceFileDurably(std::u16string_view path, std::string_view bytes) {
    std::string native;
    if (const HRESULT hr = FileSystemPath(path, &native); FAILED(hr)) {
        return hr;
    }
    std::string target;
    if (const HRESULT hr = FollowLinks(std::move(native), &target); FAILED(hr)) {
        return hr;
    }
    const std::size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty()) {
        return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
    }
    const std::string folderPath = slash == 0 ? std::string("/") : FolderOf(target);
    kernel::UniqueFd folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        // A missing folder is a missing path, not a missing file.
        return errno == ENOENT ? HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) : LastError();
    }

    mode_t mode = 0600;
    struct stat existing {};
    if (fstatat(folder.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (const HRESULT hr = CheckRegularFile(existing); FAILED(hr)) {
            return hr;
        }
        mode = existing.st_mode & 0777;
    } else if (errno != ENOENT) {
        return LastError();
    }

    LockedTemporary temporary(folder.get(), name);
    if (const HRESULT hr = temporary.Take(); FAILED(hr)) {
        return hr;
    }
    // A stale temporary may hold a part of an earlier save.
    if (ftruncate(temporary.fd(), 0) != 0 || fchmod(temporary.fd(), mode) != 0) {
        return LastError();
    }
    if (const HRESULT hr = WriteAll(temporary.fd(), bytes); FAILED(hr)) {
        return hr;
    }
    if (fsync(temporary.fd()) != 0) {
        return LastError();
    }
    if (void (*hook)() = g_beforeRenameHook.load()) {
        hook();
    }
    if (renameat(folder.get(), temporary.name().c_str(), folder.get(), name.c_str()) != 0) {
        return LastError();
    }
    temporary.MarkRenamed();
    return fsync(folder.get()) == 0 ? S_OK : LastError();
}

namespace file_replace_testing {

void SetBeforeRenameHook(void (*hook)()) {
    g_beforeRenameHook.store(hook);
}

}  // namespace file_replace_testing

}  // namespace haldor::files
