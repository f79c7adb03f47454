// Reads arbitrary bytes as the program's configuration file: the bytes are decoded by their
// byte-order mark, then loaded as the configuration document, its parameters resolved and looked
// up. Relative "file" names are read below an empty folder and registry values from a registry
// of the fuzzer's own, opened before the first input so that no input can move it. Parameters
// that set the environment ("environment_...") set it as they do in the program; the fuzzer's
// own environment is put back after each input.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "app/text_file_read.h"
#include "fuzz/fuzz_check.h"
#include "platform/registry/registry.h"

extern char** environ;

namespace {

std::string g_emptyFolder;
std::vector<std::string> g_environment;  // "NAME=value", as the fuzzer started

std::vector<std::string> EnvironmentNow() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        entries.emplace_back(*entry);
    }
    return entries;
}

// The environment as the fuzzer started, whatever an input's parameters set.
void RestoreEnvironment() {
    if (EnvironmentNow() == g_environment) {
        return;
    }
    clearenv();
    for (const std::string& entry : g_environment) {
        const std::size_t equals = entry.find('=');
        setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char home[] = "/tmp/haldor-config-fuzz-XXXXXX";
    char empty[] = "/tmp/haldor-config-fuzz-empty-XXXXXX";
    if (mkdtemp(home) == nullptr || mkdtemp(empty) == nullptr) {
        std::abort();
    }
    setenv("HALDOR_HOME", home, 1);
    g_emptyFolder = empty;
    // The registry opens its database once, here: a later HALDOR_HOME an input sets moves
    // nothing.
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Ostrel\\Haldor", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        std::abort();
    }
    RegCloseKey(key);
    g_environment = EnvironmentNow();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0x7FFFFFFF) {
        return 0;
    }
    CString text;
    DecodeTextBytes(text, data, static_cast<int>(size));
    FuzzCheck(text.Find(u'\0') < 0);
    CHaldorAppXML configuration;
    configuration.Load(CString(std::u16string(g_emptyFolder.begin(), g_emptyFolder.end())), text,
                       false);
    CString value;
    configuration.Lookup(u"singleinstance", value, nullptr);
    for (const CHaldorAppXML::CHaldorAppXML_param& property : configuration.GetProperties()) {
        FuzzCheck(property.file.IsEmpty() && property.regkey.IsEmpty() &&
                  property.regval.IsEmpty());
    }
    RestoreEnvironment();
    return 0;
}
