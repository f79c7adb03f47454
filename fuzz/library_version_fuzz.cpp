// Reads arbitrary bytes as a plug-in library file for its version note, the way a page asks for a
// plug-in's version without loading it: headers and notes come from the file, so every size and
// offset in it is hostile. A version that is read is never longer than the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/base/hresult.h"
#include "platform/files/file_write.h"
#include "platform/files/temporary_folder.h"
#include "platform/module/library_version.h"
#include "platform/text/convert.h"

namespace {

// Where each input is written; the folder goes when the run ends.
std::unique_ptr<haldor::files::TemporaryFolder> g_folder;
std::u16string g_library;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_folder = std::make_unique<haldor::files::TemporaryFolder>("haldor-version-fuzz-");
    if (FAILED(g_folder->Made())) {
        std::abort();
    }
    std::atexit([] { g_folder.reset(); });
    g_library = Utf8ToUtf16(g_folder->path() + "/plugin.so");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // In place, without a sync: a durable write per input would make the run crawl.
    FuzzCheck(haldor::files::WriteFileInPlace(
                  g_library, std::string_view(reinterpret_cast<const char*>(data), size)) == S_OK);
    std::u16string version;
    const DWORD error = haldor::module::ReadLibraryVersion(g_library, &version);
    if (error == ERROR_SUCCESS) {
        FuzzCheck(version.size() <= haldor::module::kMaxLibraryVersionBytes);
    } else {
        FuzzCheck(version.empty());
    }
    return 0;
}
