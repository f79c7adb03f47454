#include "platform/module/loaded_library_files.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace haldor::module {
namespace {

using FileId = std::pair<dev_t, ino_t>;

struct LoadedFile {
    kernel::UniqueFd file;   // held open so that no other file takes the file's identity
    kernel::UniqueFd bytes;  // the sealed copy every load of the file goes through
    void* handle = nullptr;
    int loads = 0;  // loads not yet undone; 0 while the loader still holds the object
    // Loads, frees and checks of the file running outside the lock; the entry stays while any
    // does. `started` counts them, so that a check can tell that another overtook it.
    int running = 0;
    std::uint64_t started = 0;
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

// Marks work on the file that runs outside the lock; the lock is held. Its descriptor's path.
std::string StartOutsideLock(LoadedFile& file) {
    ++file.running;
    ++file.started;
    return DescriptorPath(file.bytes);
}

// Whether the loader still holds an object that the path's name or file reaches.
bool LoaderStillHolds(const std::string& path) {
    void* held = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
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

// The loaded file whose handle `module` is, or the end; the lock is held.
std::map<FileId, LoadedFile>::iterator FindByHandle(LoadedFiles& loaded, HMODULE module) {
    return std::find_if(loaded.files.begin(), loaded.files.end(), [&](const auto& entry) {
        return module != nullptr && entry.second.loads > 0 && entry.second.handle == module;
    });
}

// Whether two sealed copies hold the same bytes.
bool SameBytes(const kernel::UniqueFd& a, const kernel::UniqueFd& b) {
    struct stat statusA {};
    struct stat statusB {};
    if (fstat(a.get(), &statusA) != 0 || fstat(b.get(), &statusB) != 0 ||
        statusA.st_size != statusB.st_size) {
        return false;
    }
    const auto size = static_cast<std::size_t>(statusA.st_size);
    if (size == 0) {
        return true;
    }
    void* bytesA = mmap(nullptr, size, PROT_READ, MAP_SHARED, a.get(), 0);
    void* bytesB = mmap(nullptr, size, PROT_READ, MAP_SHARED, b.get(), 0);
    const bool same =
        bytesA != MAP_FAILED && bytesB != MAP_FAILED && std::memcmp(bytesA, bytesB, size) == 0;
    for (void* mapped : {bytesA, bytesB}) {
        if (mapped != MAP_FAILED) {
            munmap(mapped, size);
        }
    }
    return same;
}

// Closes the file's copy once no load of it is left and the loader holds no object of it. The
// check asks the loader, so it runs outside the lock; when other work on the file started
// meanwhile, its answer may be stale and it is asked again.
void ForgetIfUnloaded(const FileId& id) {
    LoadedFiles& loaded = Loaded();
    for (;;) {
        std::string path;
        std::uint64_t startedAtCheck = 0;
        {
            std::lock_guard guard(loaded.lock);
            auto entry = loaded.files.find(id);
            // Work still running on the file calls here itself when it ends.
            if (entry == loaded.files.end() || entry->second.loads > 0 ||
                entry->second.running > 0) {
                return;
            }
            path = StartOutsideLock(entry->second);
            startedAtCheck = entry->second.started;
        }
        // An object kept in memory (one marked never to unload) still answers to the copy's
        // name, so the copy stays reserved for it.
        const bool held = LoaderStillHolds(path);
        std::lock_guard guard(loaded.lock);
        auto entry = loaded.files.find(id);
        LoadedFile& file = entry->second;
        --file.running;
        if (file.running > 0) {
            return;  // that work checks again when it ends
        }
        if (file.started == startedAtCheck) {
            if (!held && file.loads == 0) {
                loaded.files.erase(entry);
            }
            return;
        }
        // Work that started and ended during the check left the check to it.
    }
}

}  // namespace

HMODULE LoadLibraryFile(OpenedLibraryFile library) {
    const FileId id{library.device, library.inode};
    LoadedFiles& loaded = Loaded();
    std::string path;
    {
        std::lock_guard guard(loaded.lock);
        auto [entry, added] = loaded.files.try_emplace(id);
        if (added) {
            entry->second.file = std::move(library.file);
            entry->second.bytes = std::move(library.bytes);
        } else if (!SameBytes(entry->second.bytes, library.bytes)) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return nullptr;
        }
        // An earlier copy of the same file serves; this one closes on return.
        path = StartOutsideLock(entry->second);
    }
    // The library's constructors run here.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        dlerror();
    }
    {
        std::lock_guard guard(loaded.lock);
        LoadedFile& file = loaded.files.at(id);
        --file.running;
        if (handle != nullptr) {
            file.handle = handle;
            ++file.loads;
            return handle;
        }
    }
    ForgetIfUnloaded(id);
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
}

bool IsLoadedLibraryFile(HMODULE module) {
    LoadedFiles& loaded = Loaded();
    std::lock_guard guard(loaded.lock);
    return FindByHandle(loaded, module) != loaded.files.end();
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
    FileId id;
    {
        std::lock_guard guard(loaded.lock);
        auto entry = FindByHandle(loaded, module);
        if (entry == loaded.files.end()) {
            return false;
        }
        --entry->second.loads;
        StartOutsideLock(entry->second);
        id = entry->first;
    }
    // The library's destructors run here when this was the loader's last reference.
    dlclose(module);
    {
        std::lock_guard guard(loaded.lock);
        --loaded.files.at(id).running;
    }
    ForgetIfUnloaded(id);
    return true;
}

}  // namespace haldor::module
