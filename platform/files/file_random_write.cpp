#include "platform/files/file_random_write.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>
#include <mutex>

#include "platform/files/file_random_write_testing.h"
#include "platform/files/native_path.h"
#include "platform/files/regular_file.h"
#include "platform/kernel/errno_mapping.h"

namespace haldor::files {
namespace file_random_write_testing {
namespace {

constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();
std::atomic<std::uint64_t> g_failBeyond{kNoLimit};
std::atomic<HRESULT> g_failure{S_OK};
std::mutex g_recordedLock;
std::vector<RecordedWrite>* g_recorded = nullptr;  // under g_recordedLock

void Record(std::uint64_t offset, const unsigned char* bytes, std::size_t size) {
    const std::lock_guard lock(g_recordedLock);
    if (g_recorded != nullptr && size > 0) {
        g_recorded->push_back({offset, std::vector<std::uint8_t>(bytes, bytes + size)});
    }
}

}  // namespace

void RecordWrites(std::vector<RecordedWrite>* writes) {
    const std::lock_guard lock(g_recordedLock);
    g_recorded = writes;
}

void StopRecordingWrites() {
    RecordWrites(nullptr);
}

void FailWritesBeyond(std::uint64_t size, HRESULT failure) {
    g_failure = failure;
    g_failBeyond = size;
}

void StopFailingWrites() {
    g_failBeyond = kNoLimit;
}

}  // namespace file_random_write_testing

HRESULT RandomWriteFile::Create(std::u16string_view path) {
    std::string native;
    if (const HRESULT hr = FileSystemPath(path, &native); FAILED(hr)) {
        return hr;
    }
    kernel::UniqueFd file;
    if (const HRESULT hr = OpenRegularFileForWriting(path, 0, &file); FAILED(hr)) {
        return hr;
    }
    // Emptied only once the open showed a regular file of ours.
    if (ftruncate(file.get(), 0) != 0) {
        return kernel::HresultFromErrno(errno);
    }
    m_file = std::move(file);
    m_native = std::move(native);
    return S_OK;
}

HRESULT RandomWriteFile::Sync() {
    if (!m_file.valid()) {
        return E_UNEXPECTED;
    }
    return fdatasync(m_file.get()) == 0 ? S_OK : kernel::HresultFromErrno(errno);
}

HRESULT RandomWriteFile::CheckStillAtPath() const {
    if (!m_file.valid()) {
        return E_UNEXPECTED;
    }
    struct stat atPath {};
    if (lstat(m_native.c_str(), &atPath) != 0) {
        return HRESULT_FROM_WIN32(errno == ENOENT && FolderOfPathExists() ? ERROR_FILE_NOT_FOUND
                                                                          : ERROR_PATH_NOT_FOUND);
    }
    struct stat ours {};
    if (fstat(m_file.get(), &ours) != 0) {
        return kernel::HresultFromErrno(errno);
    }
    return atPath.st_dev == ours.st_dev && atPath.st_ino == ours.st_ino
               ? S_OK
               : HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
}

bool RandomWriteFile::FolderOfPathExists() const {
    const std::size_t slash = m_native.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : m_native.substr(0, slash);
    struct stat status {};
    return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::uint64_t RandomWriteFile::Size() const {
    struct stat status {};
    if (!m_file.valid() || fstat(m_file.get(), &status) != 0 || status.st_size < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(status.st_size);
}

HRESULT RandomWriteFile::WriteAt(std::uint64_t offset, const void* bytes, std::size_t size) {
    if (!m_file.valid()) {
        return E_UNEXPECTED;
    }
    constexpr auto kLargestOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    if (offset > kLargestOffset || size > kLargestOffset - offset) {
        return E_INVALIDARG;
    }
    // A disk that fills up takes what fits, then fails.
    const std::uint64_t limit = file_random_write_testing::g_failBeyond;
    const bool fails = offset + size > limit;
    if (fails) {
        size = static_cast<std::size_t>(limit - std::min(limit, offset));
    }
    const auto* from = static_cast<const unsigned char*>(bytes);
    while (size > 0) {
        const ssize_t written = pwrite(m_file.get(), from, size, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return kernel::HresultFromErrno(errno);
        }
        file_random_write_testing::Record(offset, from, static_cast<std::size_t>(written));
        from += written;
        offset += static_cast<std::uint64_t>(written);
        size -= static_cast<std::size_t>(written);
    }
    return fails ? file_random_write_testing::g_failure.load() : S_OK;
}

HRESULT RandomWriteFile::Truncate(std::uint64_t size) {
    if (!m_file.valid()) {
        return E_UNEXPECTED;
    }
    if (size > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
        return E_INVALIDARG;
    }
    return ftruncate(m_file.get(), static_cast<off_t>(size)) == 0 ? S_OK
                                                                  : kernel::HresultFromErrno(errno);
}

}  // namespace haldor::files
