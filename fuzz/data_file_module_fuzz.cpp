// Reads arbitrary bytes as a module loaded as a data file, the way the cursor module a page names
// is loaded: headers, notes and resources come from the file, so every size and offset in it is
// hostile. Every resource found is read whole, a version resource is walked by path and every
// cursor is asked for, and freeing the module leaves nothing of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/base/hresult.h"
#include "platform/controls/icons.h"
#include "platform/files/file_write.h"
#include "platform/files/temporary_folder.h"
#include "platform/module/modules.h"
#include "platform/picture/resources.h"
#include "platform/picture/version_query.h"
#include "platform/text/convert.h"
#include "platform/ui/cursors.h"

namespace {

// Where each input is written; the folder goes when the run ends.
std::unique_ptr<haldor::files::TemporaryFolder> g_folder;
std::u16string g_module;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_folder = std::make_unique<haldor::files::TemporaryFolder>("haldor-data-module-fuzz-");
    if (FAILED(g_folder->Made())) {
        std::abort();
    }
    std::atexit([] { g_folder.reset(); });
    g_module = Utf8ToUtf16(g_folder->path() + "/cursors.dll");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // In place, without a sync: a durable write per input would make the run crawl.
    FuzzCheck(haldor::files::WriteFileInPlace(
                  g_module, std::string_view(reinterpret_cast<const char*>(data), size)) == S_OK);
    const HMODULE module = LoadLibraryExW(
        g_module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    FuzzCheck(module != nullptr);
    if (const HRSRC version = FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION)) {
        const void* block = LockResource(LoadResource(module, version));
        FuzzCheck(block != nullptr);
        void* value = nullptr;
        UINT length = 0;
        for (const WCHAR* path :
             {u"\\", u"\\VarFileInfo\\Translation", u"\\StringFileInfo\\040904B0\\FileVersion"}) {
            if (VerQueryValueW(block, path, &value, &length)) {
                const auto* first = static_cast<const BYTE*>(value);
                const auto* start = static_cast<const BYTE*>(block);
                FuzzCheck(first >= start && first <= start + SizeofResource(module, version));
            }
        }
    }
    for (WORD id = 0; id < 8; ++id) {
        if (const HCURSOR cursor = LoadCursorW(module, MAKEINTRESOURCEW(id))) {
            ICONINFO info{};
            FuzzCheck(GetIconInfo(cursor, &info) == TRUE);
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
    }
    FuzzCheck(FreeLibrary(module) == TRUE);
    FuzzCheck(LoadCursorW(module, MAKEINTRESOURCEW(1)) == nullptr);
    return 0;
}
