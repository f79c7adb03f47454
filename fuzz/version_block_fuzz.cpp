// Walks arbitrary bytes as a version resource by the paths the program asks for: a data module's
// version resource comes from its file, so every length in it is hostile. What a path finds lies
// inside the bytes given.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_check.h"
#include "platform/picture/version_query.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const BYTE> block(data, size);
    for (const WCHAR* path :
         {u"\\", u"\\VarFileInfo\\Translation", u"\\StringFileInfo\\040904B0\\FileVersion",
          u"\\StringFileInfo\\040704B0\\ProductName", u"\\\\x\\\\"}) {
        haldor::picture::VersionValue value;
        if (haldor::picture::FindVersionValue(block, path, &value)) {
            FuzzCheck(value.data >= data && value.data <= data + size);
            FuzzCheck(value.length <= size);
        }
    }
    return 0;
}
