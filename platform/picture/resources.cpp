#include "platform/picture/resources.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/picture/resource_table.h"

using haldor::picture::EmbeddedResource;
using haldor::picture::EmbeddedResourceTable;

namespace haldor::picture {

__attribute__((weak)) EmbeddedResourceTable ProgramResources() {
    return {};
}

}  // namespace haldor::picture

namespace {

char16_t AsciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

bool SameText(const char16_t* a, const char16_t* b) {
    for (; *a != 0 && *b != 0; ++a, ++b) {
        if (AsciiUpper(*a) != AsciiUpper(*b)) {
            return false;
        }
    }
    return *a == *b;
}

// A text, or a number made with MAKEINTRESOURCEW, against one entry's text or number.
bool Matches(LPCWSTR wanted, const char16_t* text, WORD id) {
    if (IS_INTRESOURCE(wanted)) {
        return text == nullptr && id == static_cast<WORD>(reinterpret_cast<ULONG_PTR>(wanted));
    }
    return text != nullptr && SameText(wanted, text);
}

// The entry a handle names, or null when it names none of the table's entries.
const EmbeddedResource* EntryOf(HRSRC resource) {
    const EmbeddedResourceTable table = haldor::picture::ProgramResources();
    const auto* entry = reinterpret_cast<const EmbeddedResource*>(resource);
    for (std::size_t i = 0; i < table.count; ++i) {
        if (entry == &table.entries[i]) {
            return entry;
        }
    }
    return nullptr;
}

// The resources of the modules loaded as data files. Each resource stays at its address until
// its module's are removed, so handles and data pointers stay valid while the module is loaded.
struct ModuleResources {
    std::mutex lock;
    std::map<HMODULE, std::vector<std::unique_ptr<haldor::picture::ModuleResource>>> modules;
};

ModuleResources& LoadedModuleResources() {
    static ModuleResources* resources = new ModuleResources;
    return *resources;
}

// The module's resource a handle names, or null.
const haldor::picture::ModuleResource* ModuleEntryOf(HMODULE module, HRSRC resource) {
    ModuleResources& loaded = LoadedModuleResources();
    std::lock_guard guard(loaded.lock);
    const auto found = loaded.modules.find(module);
    if (found == loaded.modules.end()) {
        return nullptr;
    }
    for (const auto& entry : found->second) {
        if (reinterpret_cast<HRSRC>(entry.get()) == resource) {
            return entry.get();
        }
    }
    return nullptr;
}

HRSRC FindModuleResource(HMODULE module, LPCWSTR name, LPCWSTR type) {
    ModuleResources& loaded = LoadedModuleResources();
    std::lock_guard guard(loaded.lock);
    const auto found = loaded.modules.find(module);
    if (found == loaded.modules.end()) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    bool typeFound = false;
    for (const auto& entry : found->second) {
        if (!Matches(type, nullptr, entry->type)) {
            continue;
        }
        typeFound = true;
        if (Matches(name, nullptr, entry->name)) {
            return reinterpret_cast<HRSRC>(entry.get());
        }
    }
    SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

}  // namespace

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    if (name == nullptr || type == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (module != nullptr) {
        return FindModuleResource(module, name, type);
    }
    const EmbeddedResourceTable table = haldor::picture::ProgramResources();
    bool typeFound = false;
    for (std::size_t i = 0; i < table.count; ++i) {
        const EmbeddedResource& entry = table.entries[i];
        if (!Matches(type, entry.typeName, entry.typeId)) {
            continue;
        }
        typeFound = true;
        if (Matches(name, entry.name, entry.nameId)) {
            return reinterpret_cast<HRSRC>(const_cast<EmbeddedResource*>(&entry));
        }
    }
    SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    if (module != nullptr) {
        if (const haldor::picture::ModuleResource* entry = ModuleEntryOf(module, resource)) {
            return const_cast<BYTE*>(entry->data.data());
        }
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const EmbeddedResource* entry = EntryOf(resource);
    if (entry == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<BYTE*>(entry->data);
}

LPVOID LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
    if (module != nullptr) {
        if (const haldor::picture::ModuleResource* entry = ModuleEntryOf(module, resource)) {
            return static_cast<DWORD>(entry->data.size());
        }
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const EmbeddedResource* entry = EntryOf(resource);
    if (entry == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return entry->size;
}

BOOL FreeResource(HGLOBAL data) {
    return FALSE;
}

namespace haldor::picture {

std::span<const BYTE> ResourceDataAt(const void* data) {
    if (data == nullptr) {
        return {};
    }
    const EmbeddedResourceTable table = ProgramResources();
    for (std::size_t i = 0; i < table.count; ++i) {
        if (table.entries[i].data == data) {
            return {table.entries[i].data, table.entries[i].size};
        }
    }
    ModuleResources& loaded = LoadedModuleResources();
    std::lock_guard guard(loaded.lock);
    for (const auto& [module, entries] : loaded.modules) {
        for (const auto& entry : entries) {
            if (entry->data.data() == data) {
                return {entry->data.data(), entry->data.size()};
            }
        }
    }
    return {};
}

void SetModuleResources(HMODULE module, std::vector<ModuleResource> resources) {
    std::vector<std::unique_ptr<ModuleResource>> held;
    for (ModuleResource& resource : resources) {
        held.push_back(std::make_unique<ModuleResource>(std::move(resource)));
    }
    ModuleResources& loaded = LoadedModuleResources();
    std::lock_guard guard(loaded.lock);
    loaded.modules[module] = std::move(held);
}

void RemoveModuleResources(HMODULE module) {
    ModuleResources& loaded = LoadedModuleResources();
    std::lock_guard guard(loaded.lock);
    loaded.modules.erase(module);
}

}  // namespace haldor::picture
