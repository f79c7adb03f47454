#include "platform/module/data_file_modules.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/controls/icons.h"
#include "platform/files/file_random_read.h"
#include "platform/module/elf_notes.h"
#include "platform/module/library_file_open.h"
#include "platform/picture/icon_resources.h"
#include "platform/picture/picture_decoders.h"
#include "platform/picture/resources.h"
#include "platform/ui/cursors.h"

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

// The resources of a data file, read from its resource notes. A file that is no ELF file, or
// whose headers lead outside it, has none.
std::vector<picture::ModuleResource> ReadResources(const files::RandomReadFile& file) {
    constexpr std::string_view owner(kModuleResourceNoteOwner, sizeof(kModuleResourceNoteOwner));
    std::vector<picture::ModuleResource> resources;
    const DWORD error = ForEachElfNote(
        [&file](std::uint64_t offset, std::size_t size, std::vector<BYTE>* bytes) {
            bytes->resize(size);
            std::size_t done = 0;
            while (done < size) {
                std::size_t read = 0;
                if (FAILED(file.ReadAt(offset + done, bytes->data() + done, size - done, &read)) ||
                    read == 0) {
                    return false;
                }
                done += read;
            }
            return true;
        },
        kMaxModuleResourceBytes,
        [&](std::string_view noteOwner, std::uint32_t type, std::span<const BYTE> descriptor) {
            if (noteOwner == owner && type == kModuleResourceNoteType &&
                descriptor.size() >= 2 * sizeof(WORD)) {
                picture::ModuleResource resource;
                std::memcpy(&resource.type, descriptor.data(), sizeof(WORD));
                std::memcpy(&resource.name, descriptor.data() + sizeof(WORD), sizeof(WORD));
                resource.data.assign(descriptor.begin() + 2 * sizeof(WORD), descriptor.end());
                resources.push_back(std::move(resource));
            }
            return true;
        });
    if (error != ERROR_SUCCESS) {
        resources.clear();
    }
    return resources;
}

// The module's cursors: each cursor resource whose picture decodes becomes a cursor of its id.
void RegisterCursors(HMODULE module, const std::vector<picture::ModuleResource>& resources) {
    constexpr WORD kCursorType = 1;  // RT_CURSOR
    constexpr std::size_t kHotSpotBytes = 2 * sizeof(WORD);
    for (const picture::ModuleResource& resource : resources) {
        if (resource.type != kCursorType || resource.data.size() <= kHotSpotBytes) {
            continue;
        }
        WORD x = 0;
        WORD y = 0;
        std::memcpy(&x, resource.data.data(), sizeof(WORD));
        std::memcpy(&y, resource.data.data() + sizeof(WORD), sizeof(WORD));
        picture::DecodedPicture decoded;
        if (FAILED(picture::DecodePicture(resource.data.data() + kHotSpotBytes,
                                          resource.data.size() - kHotSpotBytes, &decoded))) {
            continue;
        }
        if (const HICON icon = picture::CreateIconFromPicture(decoded)) {
            ui::RegisterModuleCursor(module, resource.name, icon, POINT{x, y});
        }
    }
}

}  // namespace

HMODULE LoadDataFileModule(const WCHAR* path) {
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    files::RandomReadFile file;
    if (FAILED(file.Open(path))) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (file.Size() > kMaxLibraryFileBytes) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return nullptr;
    }
    std::vector<picture::ModuleResource> resources = ReadResources(file);
    HMODULE module = nullptr;
    {
        DataFileModules& modules = Modules();
        std::lock_guard guard(modules.lock);
        const ULONG_PTR handle = ++modules.next;
        modules.handles.insert(handle);
        module = reinterpret_cast<HMODULE>(handle);
    }
    RegisterCursors(module, resources);
    picture::SetModuleResources(module, std::move(resources));
    return module;
}

bool FreeDataFileModule(HMODULE module) {
    {
        DataFileModules& modules = Modules();
        std::lock_guard guard(modules.lock);
        if (modules.handles.erase(reinterpret_cast<ULONG_PTR>(module)) == 0) {
            return false;
        }
    }
    picture::RemoveModuleResources(module);
    for (const HCURSOR cursor : ui::ForgetModuleCursors(module)) {
        DestroyIcon(cursor);
    }
    return true;
}

}  // namespace haldor::module
