// Reads arbitrary bytes as a Flash movie file. A frame is only found in a file that names itself
// a movie ("FWS" or "CWS") with a length that holds its header, and the read never takes more
// than the header's bytes, whatever the file claims.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch_file.h"
#include "platform/text/convert.h"
#include "special/swf_header_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzScratchFile file("swf_header", ".swf");
    file.Write(data, size);
    RECT frame{};
    const HRESULT hr = ReadSwfFrameSize(CString(Utf8ToUtf16(file.Path())), &frame);
    FuzzCheck(hr == S_OK || hr == E_FAIL);
    if (hr == S_OK) {
        const std::string signature(reinterpret_cast<const char*>(data), 3);
        FuzzCheck(size > 8 && (signature == "FWS" || signature == "CWS"));
    }
    return 0;
}
