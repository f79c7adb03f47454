#include "platform/module/loaded_library_files.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace haldor::module {
namespace {

using FileId = std::pair<dev_t, ino_t>;

struct LoadedFile {
    kernel::UniqueFd descriptor;  // the one every load of the file goes through
    void* handle = nullptr;
    int loads = 0;  // loads not yet undone; 0 while the loader still holds the object
};

struct LoadedFiles {
    std::mutex lock;
    std::map<FileId, LoadedFile> files;
};

LoadedFiles& Loaded() {
    static LoadedFiles* loaded = new LoadedFiles;
    return *loaded;
}

std::string DescriptorPath(const kernel::UniqueFd& descriptor) {
    return "/proc/self/fd/" + std::to_string(descriptor.get());
}

// Whether the loader still holds an object that the descriptor's name or file reaches.
bool LoaderStillHolds(const kernel::UniqueFd& descriptor) {
    void* held = dlopen(DescriptorPath(descriptor).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (held == nullptr) {
        dlerror();
        return false;
    }
    dlclose(held);
    return true;
}

// Whether `address` lies in the object behind `module`, rather than in one of its dependencies.
bool DefinedIn(HMODULE module, void* address) {
    link_map* own = nullptr;
    link_map* found = nullptr;
    Dl_info info{};
    return dlinfo(module, RTLD_DI_LINKMAP, &own) == 0 &&
           dladdr1(address, &info, reinterpret_cast<void**>(&found), RTLD_DL_LINKMAP) != 0 &&
           found == own;
}

LoadedFile* FindByHandle(LoadedFiles& loaded, HMODULE module) {
    for (auto& [id, file] : loaded.files) {
        if (file.loads > 0 && file.handle == module) {
            return &file;
        }
    }
    return nullptr;
}

}  // namespace

HMODULE LoadLibraryFile(kernel::UniqueFd file) {
    struct stat status {};
    if (fstat(file.get(), &status) != 0) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    LoadedFiles& loaded = Loaded();
    std::lock_guard guard(loaded.lock);
    const FileId id{status.st_dev, status.st_ino};
    auto [entry, added] = loaded.files.try_emplace(id);
    if (added) {
        entry->second.descriptor = std::move(file);
    }
    // An earlier descriptor of the same file serves; this one closes on return.
    LoadedFile& loadedFile = entry->second;
    void* handle = dlopen(DescriptorPath(loadedFile.descriptor).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        dlerror();
        if (loadedFile.loads == 0 && !LoaderStillHolds(loadedFile.descriptor)) {
            loaded.files.erase(entry);
        }
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    loadedFile.handle = handle;
    ++loadedFile.loads;
    return handle;
}

bool IsLoadedLibraryFile(HMODULE module) {
    LoadedFiles& loaded = Loaded();
    std::lock_guard guard(loaded.lock);
    return module != nullptr && FindByHandle(loaded, module) != nullptr;
}

FARPROC LibraryFileProcAddress(HMODULE module, const char* procName) {
    void* address = dlsym(module, procName);
    // The loader also searches the libraries the library depends on; only its own exports count.
    if (address != nullptr && !DefinedIn(module, address)) {
        address = nullptr;
    }
    if (address == nullptr) {
        dlerror();
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(address);
}

bool FreeLibraryFile(HMODULE module) {
    LoadedFiles& loaded = Loaded();
    std::lock_guard guard(loaded.lock);
    LoadedFile* file = module != nullptr ? FindByHandle(loaded, module) : nullptr;
    if (file == nullptr) {
        return false;
    }
    dlclose(module);
    if (--file->loads > 0) {
        return true;
    }
    // An object kept in memory (one marked never to unload) still answers to the descriptor's
    // name, so the descriptor stays reserved for it.
    if (!LoaderStillHolds(file->descriptor)) {
        std::erase_if(loaded.files, [&](const auto& entry) { return &entry.second == file; });
    }
    return true;
}

}  // namespace haldor::module
