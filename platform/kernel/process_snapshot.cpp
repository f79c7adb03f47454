#include "platform/kernel/process_snapshot.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/handles.h"
#include "platform/kernel/process_table.h"

namespace {

struct SnapshotEntry {
    DWORD id = 0;
    DWORD parentId = 0;
    std::u16string fileName;
};

class ProcessSnapshot : public haldor::kernel::KernelObject {
public:
    explicit ProcessSnapshot(std::vector<SnapshotEntry> entries) : entries_(std::move(entries)) {}

    // The entry at the walk's position, then the position moves on; false after the last.
    bool Next(bool restart, SnapshotEntry& entry) {
        std::lock_guard lock(mutex_);
        if (restart) {
            next_ = 0;
        }
        if (next_ >= entries_.size()) {
            return false;
        }
        entry = entries_[next_++];
        return true;
    }

private:
    std::mutex mutex_;
    std::vector<SnapshotEntry> entries_;
    std::size_t next_ = 0;
};

std::u16string FileNameOfImage(const std::optional<std::u16string>& path) {
    if (!path) {
        return std::u16string();
    }
    const std::size_t slash = path->rfind(u'\\');
    return slash == std::u16string::npos ? *path : path->substr(slash + 1);
}

SnapshotEntry ReadSnapshotEntry(DWORD id) {
    SnapshotEntry entry;
    entry.id = id;
    entry.parentId = haldor::kernel::ReadParentProcessId(id);
    const std::optional<haldor::kernel::ProcessFacts> fake = haldor::kernel::FindFakeProcess(id);
    entry.fileName =
        FileNameOfImage(fake ? fake->imagePath : haldor::kernel::ReadSystemProcess(id).imagePath);
    return entry;
}

BOOL WalkSnapshot(HANDLE snapshot, PROCESSENTRY32W* entry, bool restart) {
    const auto walk = haldor::kernel::FindHandleAs<ProcessSnapshot>(snapshot);
    if (!walk) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (entry == nullptr || entry->dwSize != sizeof(PROCESSENTRY32W)) {
        SetLastError(ERROR_BAD_LENGTH);
        return FALSE;
    }
    SnapshotEntry next;
    if (!walk->Next(restart, next)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *entry = PROCESSENTRY32W{};
    entry->dwSize = sizeof(PROCESSENTRY32W);
    entry->cntThreads = 1;
    entry->th32ProcessID = next.id;
    entry->th32ParentProcessID = next.parentId;
    const std::size_t length = std::min<std::size_t>(next.fileName.size(), MAX_PATH - 1);
    std::copy_n(next.fileName.begin(), length, entry->szExeFile);
    entry->szExeFile[length] = u'\0';
    return TRUE;
}

}  // namespace

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
    if (flags != TH32CS_SNAPPROCESS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<SnapshotEntry> entries;
    for (const DWORD id : haldor::kernel::ListProcessIds()) {
        entries.push_back(ReadSnapshotEntry(id));
    }
    HANDLE snapshot =
        haldor::kernel::AddHandle(std::make_shared<ProcessSnapshot>(std::move(entries)));
    return snapshot != nullptr ? snapshot : INVALID_HANDLE_VALUE;
}

BOOL Process32FirstW(HANDLE snapshot, PROCESSENTRY32W* entry) {
    return WalkSnapshot(snapshot, entry, true);
}

BOOL Process32NextW(HANDLE snapshot, PROCESSENTRY32W* entry) {
    return WalkSnapshot(snapshot, entry, false);
}
