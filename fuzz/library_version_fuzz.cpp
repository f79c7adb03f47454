// Reads arbitrary bytes as a plug-in library file for its version note, the way a page asks for a
// plug-in's version without loading it: headers and notes come from the file, so every size and
// offset in it is hostile. A version that is read is never longer than the limit.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/base/hresult.h"
#include "platform/module/library_version.h"

namespace {

std::string g_library;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/haldor-version-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::abort();
    }
    g_library = std::string(folder) + "/plugin.so";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(g_library, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::u16string version;
    const DWORD error = haldor::module::ReadLibraryVersion(
        std::u16string(g_library.begin(), g_library.end()), &version);
    if (error == ERROR_SUCCESS) {
        FuzzCheck(version.size() <= haldor::module::kMaxLibraryVersionBytes);
    } else {
        FuzzCheck(version.empty());
    }
    return 0;
}
