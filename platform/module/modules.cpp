#include "platform/module/modules.h"

#include <mutex>
#include <set>

#include "platform/module/built_in_libraries.h"
#include "platform/module/modules_testing.h"

namespace {

// What tests made absent. Entries are identified by their place in the built-in table.
struct AbsentEntries {
    std::mutex lock;
    std::set<const BuiltInLibrary*> libraries;
    std::set<const BuiltInFunction*> functions;
};

AbsentEntries& Absent() {
    static AbsentEntries* absent = new AbsentEntries;
    return *absent;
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
    entries.libraries.clear();
    entries.functions.clear();
}

}  // namespace module_testing
