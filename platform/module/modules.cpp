#include "platform/module/modules.h"

#include <map>
#include <mutex>
#include <set>

#include "platform/module/built_in_libraries.h"
#include "platform/module/data_file_modules.h"
#include "platform/module/library_file_open.h"
#include "platform/module/loaded_library_files.h"
#include "platform/module/modules_testing.h"

namespace {

// What is absent, by default or because a test said so. Entries are identified by their place
// in the built-in table.
struct AbsentEntries {
    std::mutex lock;
    std::set<const BuiltInLibrary*> libraries;
    std::set<const BuiltInFunction*> functions;
};

std::set<const BuiltInLibrary*> LibrariesAbsentByDefault() {
    std::set<const BuiltInLibrary*> absent;
    for (const BuiltInLibrary& library : BuiltInLibraries()) {
        if (!library.presentByDefault) {
            absent.insert(&library);
        }
    }
    return absent;
}

AbsentEntries& Absent() {
    static AbsentEntries* absent = new AbsentEntries{{}, LibrariesAbsentByDefault(), {}};
    return *absent;
}

// LoadLibraryW calls not yet undone, per library.
struct LoadCounts {
    std::mutex lock;
    std::map<const BuiltInLibrary*, int> counts;
};

LoadCounts& Loads() {
    static LoadCounts* loads = new LoadCounts;
    return *loads;
}

WCHAR FoldAscii(WCHAR c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + 32) : c;
}

// Compares a NUL-terminated name with a table name, reading no further than the NUL.
bool SameNameIgnoringAsciiCase(const WCHAR* name, std::u16string_view tableName) {
    size_t i = 0;
    for (; i < tableName.size(); ++i) {
        if (name[i] == 0 || FoldAscii(name[i]) != FoldAscii(tableName[i])) {
            return false;
        }
    }
    return name[i] == 0;
}

const BuiltInLibrary* FindLibrary(const WCHAR* name) {
    for (const BuiltInLibrary& library : BuiltInLibraries()) {
        if (SameNameIgnoringAsciiCase(name, library.name)) {
            return &library;
        }
    }
    return nullptr;
}

const BuiltInFunction* FindFunction(const BuiltInLibrary& library, std::string_view name) {
    for (const BuiltInFunction& function : library.functions) {
        if (function.name == name) {
            return &function;
        }
    }
    return nullptr;
}

// The library behind a handle, found by comparing with the table so that a stray handle is never
// followed.
const BuiltInLibrary* LibraryOfHandle(HMODULE module) {
    for (const BuiltInLibrary& library : BuiltInLibraries()) {
        if (module == static_cast<const void*>(&library)) {
            return &library;
        }
    }
    return nullptr;
}

bool IsAbsent(const BuiltInLibrary* library, const BuiltInFunction* function = nullptr) {
    AbsentEntries& absent = Absent();
    std::lock_guard guard(absent.lock);
    return absent.libraries.contains(library) || absent.functions.contains(function);
}

// Values below 0x10000 in the name's place are ordinals, not text.
bool IsOrdinal(const char* procName) {
    return reinterpret_cast<UINT_PTR>(procName) < 0x10000;
}

}  // namespace

HMODULE GetModuleHandleW(const WCHAR* moduleName) {
    if (moduleName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BuiltInLibrary* library = FindLibrary(moduleName);
    if (library == nullptr || IsAbsent(library)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return const_cast<BuiltInLibrary*>(library);
}

FARPROC GetProcAddress(HMODULE module, const char* procName) {
    const BuiltInLibrary* library = LibraryOfHandle(module);
    if (library == nullptr && haldor::module::IsLoadedLibraryFile(module)) {
        if (IsOrdinal(procName)) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
        return haldor::module::LibraryFileProcAddress(module, procName);
    }
    if (library == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const BuiltInFunction* function =
        IsOrdinal(procName) ? nullptr : FindFunction(*library, procName);
    if (function == nullptr || IsAbsent(library, function)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return function->address;
}

HMODULE LoadLibraryW(const WCHAR* fileName) {
    if (fileName != nullptr && FindLibrary(fileName) == nullptr) {
        haldor::module::OpenedLibraryFile library;
        if (const DWORD error = haldor::module::OpenLibraryFile(fileName, &library);
            error != ERROR_SUCCESS) {
            SetLastError(error);
            return nullptr;
        }
        return haldor::module::LoadLibraryFile(std::move(library));
    }
    HMODULE module = GetModuleHandleW(fileName);
    if (module != nullptr) {
        LoadCounts& loads = Loads();
        std::lock_guard guard(loads.lock);
        ++loads.counts[LibraryOfHandle(module)];
    }
    return module;
}

HMODULE LoadLibraryExW(const WCHAR* fileName, HANDLE file, DWORD flags) {
    constexpr DWORD kDataFileFlags = LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;
    if (file != nullptr || (flags & ~kDataFileFlags) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return flags != 0 ? haldor::module::LoadDataFileModule(fileName) : LoadLibraryW(fileName);
}

BOOL FreeLibrary(HMODULE module) {
    if (haldor::module::FreeDataFileModule(module) || haldor::module::FreeLibraryFile(module)) {
        return TRUE;
    }
    const BuiltInLibrary* library = LibraryOfHandle(module);
    LoadCounts& loads = Loads();
    std::lock_guard guard(loads.lock);
    const auto loaded = library != nullptr ? loads.counts.find(library) : loads.counts.end();
    if (loaded == loads.counts.end() || loaded->second == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    --loaded->second;
    return TRUE;
}

namespace module_testing {

bool SetSystemLibraryAbsent(const WCHAR* library, bool absent) {
    const BuiltInLibrary* found = library != nullptr ? FindLibrary(library) : nullptr;
    if (found == nullptr) {
        return false;
    }
    AbsentEntries& entries = Absent();
    std::lock_guard guard(entries.lock);
    if (absent) {
        entries.libraries.insert(found);
    } else {
        entries.libraries.erase(found);
    }
    return true;
}

bool SetSystemFunctionAbsent(const WCHAR* library, const char* function, bool absent) {
    const BuiltInLibrary* foundLibrary = library != nullptr ? FindLibrary(library) : nullptr;
    const BuiltInFunction* found = foundLibrary != nullptr && function != nullptr
                                       ? FindFunction(*foundLibrary, function)
                                       : nullptr;
    if (found == nullptr) {
        return false;
    }
    AbsentEntries& entries = Absent();
    std::lock_guard guard(entries.lock);
    if (absent) {
        entries.functions.insert(found);
    } else {
        entries.functions.erase(found);
    }
    return true;
}

void RestoreSystemLibraries() {
    AbsentEntries& entries = Absent();
    std::lock_guard guard(entries.lock);
    entries.libraries = LibrariesAbsentByDefault();
    entries.functions.clear();
}

int SystemLibraryLoadCount(const WCHAR* library) {
    const BuiltInLibrary* found = library != nullptr ? FindLibrary(library) : nullptr;
    if (found == nullptr) {
        return -1;
    }
    LoadCounts& loads = Loads();
    std::lock_guard guard(loads.lock);
    const auto loaded = loads.counts.find(found);
    return loaded != loads.counts.end() ? loaded->second : 0;
}

}  // namespace module_testing
