// Reads arbitrary bytes as a Flash movie file. A frame is only found in a file that names itself
// a movie ("FWS" or "CWS") with a length that holds its header, and the read never takes more
// than the header's bytes, whatever the file claims.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/text/convert.h"
#include "special/swf_header_reader.h"

namespace {

// One file per fuzzing process, removed when it exits.
class ScratchFile {
public:
    ScratchFile()
        : path_((std::filesystem::temp_directory_path() /
                 ("haldor_swf_header_fuzz_" + std::to_string(std::random_device{}()) + ".swf"))
                    .string()) {}
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFile file;
    std::FILE* out = std::fopen(file.Path().c_str(), "wb");
    FuzzCheck(out != nullptr);
    FuzzCheck(std::fwrite(data, 1, size, out) == size);
    std::fclose(out);
    RECT frame{};
    const HRESULT hr = ReadSwfFrameSize(CString(Utf8ToUtf16(file.Path())), &frame);
    FuzzCheck(hr == S_OK || hr == E_FAIL);
    if (hr == S_OK) {
        const std::string signature(reinterpret_cast<const char*>(data), 3);
        FuzzCheck(size > 8 && (signature == "FWS" || signature == "CWS"));
    }
    return 0;
}
