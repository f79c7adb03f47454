#include "platform/module/data_file_modules.h"

#include <sys/stat.h>

#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "platform/base/hresult.h"
#include "platform/files/native_path.h"
#include "platform/module/library_file_open.h"

namespace haldor::module {
namespace {

// Handles are numbers of their own range, never reused, so a freed handle stays unknown.
struct DataFileModules {
    std::mutex lock;
    std::set<ULONG_PTR> handles;
    ULONG_PTR next = 0x2D000000;
};

DataFileModules& Modules() {
    static DataFileModules* modules = new DataFileModules;
    return *modules;
}

// ERROR_SUCCESS for a regular file of a library's size at most; nothing of it is read.
DWORD CheckDataFile(const WCHAR* path) {
    std::string native;
    struct stat status {};
    if (FAILED(haldor::files::FileSystemPath(path, &native)) ||
        stat(native.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return ERROR_MOD_NOT_FOUND;
    }
    if (static_cast<std::uint64_t>(status.st_size) > kMaxLibraryFileBytes) {
        return ERROR_FILE_TOO_LARGE;
    }
    return ERROR_SUCCESS;
}

}  // namespace

HMODULE LoadDataFileModule(const WCHAR* path) {
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (const DWORD error = CheckDataFile(path); error != ERROR_SUCCESS) {
        SetLastError(error);
        return nullptr;
    }
    DataFileModules& modules = Modules();
    std::lock_guard guard(modules.lock);
    const ULONG_PTR handle = ++modules.next;
    modules.handles.insert(handle);
    return reinterpret_cast<HMODULE>(handle);
}

bool FreeDataFileModule(HMODULE module) {
    DataFileModules& modules = Modules();
    std::lock_guard guard(modules.lock);
    return modules.handles.erase(reinterpret_cast<ULONG_PTR>(module)) != 0;
}

}  // namespace haldor::module
