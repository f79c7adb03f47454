// Walks arbitrary arguments as the program's command line: each line of the input is one
// argument, read the way the application reads its arguments (one leading '-' or '/' marks a
// flag) into the start-up options, with its option switches and "p:key=value" pairs. The two
// tokens that reach outside ("waitpid:", which waits up to five seconds for a process, and
// "pichash", which reads a file) are left out. Every pair kept must have a key.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/startup_command_line.h"
#include "fuzz/fuzz_check.h"
#include "platform/text/convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<CString> arguments;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        arguments.emplace_back(Utf8ToUtf16(rest.substr(0, end)));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    CJXCommandLine commandLine;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const CString& argument = arguments[i];
        const bool flag = argument.GetLength() > 0 && (argument[0] == u'-' || argument[0] == u'/');
        commandLine.ParseParam(argument.GetString() + (flag ? 1 : 0), flag ? TRUE : FALSE,
                               i + 1 == arguments.size() ? TRUE : FALSE);
    }
    std::vector<CJXCommandLine::Token> tokens;
    for (const CJXCommandLine::Token& token : commandLine.Tokens()) {
        if (!token.text.str().starts_with(u"waitpid:") && token.text != u"pichash") {
            tokens.push_back(token);
        }
    }
    FuzzCheck(tokens.size() <= arguments.size());
    StartupOptions options;
    FuzzCheck(ApplyCommandLineTokens(tokens, &options));
    for (const StartupPropertyPair& pair : options.propertyPairs) {
        FuzzCheck(!pair.key.IsEmpty());
    }
    return 0;
}
