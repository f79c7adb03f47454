#include "platform/module/data_file_modules.h"

#include <sys/stat.h>

#include <mutex>
#include <set>
#include <string>

#include "platform/base/hresult.h"
#include "platform/files/native_path.h"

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

bool IsRegularFile(const WCHAR* path) {
    std::string native;
    if (FAILED(haldor::files::FileSystemPath(path, &native))) {
        return false;
    }
    struct stat status {};
    return stat(native.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

HMODULE LoadDataFileModule(const WCHAR* path) {
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!IsRegularFile(path)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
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
