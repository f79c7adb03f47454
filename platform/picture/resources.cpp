#include "platform/picture/resources.h"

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

}  // namespace

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    if (module != nullptr) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    if (name == nullptr || type == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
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
    const EmbeddedResource* entry = module == nullptr ? EntryOf(resource) : nullptr;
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
    const EmbeddedResource* entry = module == nullptr ? EntryOf(resource) : nullptr;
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
    const EmbeddedResourceTable table = ProgramResources();
    for (std::size_t i = 0; i < table.count; ++i) {
        if (data != nullptr && table.entries[i].data == data) {
            return {table.entries[i].data, table.entries[i].size};
        }
    }
    return {};
}

}  // namespace haldor::picture
