// Reads arbitrary bytes as the program's configuration file: the bytes are decoded by their
// byte-order mark, then loaded as the configuration document, its parameters resolved and looked
// up. Relative "file" names are read below an empty folder and registry values from a registry
// of the fuzzer's own. Parameters that set the environment are left out: they would change the
// fuzzing process itself.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/app_config.h"
#include "app/text_file_read.h"
#include "fuzz/fuzz_check.h"

namespace {

std::string g_emptyFolder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char home[] = "/tmp/haldor-config-fuzz-XXXXXX";
    char empty[] = "/tmp/haldor-config-fuzz-empty-XXXXXX";
    if (mkdtemp(home) == nullptr || mkdtemp(empty) == nullptr) {
        std::abort();
    }
    setenv("HALDOR_HOME", home, 1);
    g_emptyFolder = empty;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0x7FFFFFFF) {
        return 0;
    }
    CString text;
    DecodeTextBytes(text, data, static_cast<int>(size));
    FuzzCheck(text.Find(u'\0') < 0);
    if (text.Find(u"environment_") >= 0) {
        return 0;
    }
    CHaldorAppXML configuration;
    configuration.Load(CString(std::u16string(g_emptyFolder.begin(), g_emptyFolder.end())), text,
                       false);
    CString value;
    configuration.Lookup(u"singleinstance", value, nullptr);
    for (const CHaldorAppXML::CHaldorAppXML_param& property : configuration.GetProperties()) {
        FuzzCheck(property.file.IsEmpty() && property.regkey.IsEmpty() &&
                  property.regval.IsEmpty());
    }
    return 0;
}
