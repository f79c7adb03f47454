// Walks arbitrary arguments as the program's command line: each line of the input is one
// argument, read the way the application reads its arguments (one leading '-' or '/' marks a
// flag) into the start-up options, with its option switches and "p:key=value" pairs, which then
// take the start-up pass over the pairs as the application gives it them (the adapter named,
// the error log's settings taken out and handed to a log that only notes them). The two tokens
// that reach outside ("waitpid:", which waits up to five seconds for a process, and "pichash",
// which reads a file) are left out. Every pair kept must have a key, the error log's pairs must
// be gone and an adapter must be named by its decimal id.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/startup_command_line.h"
#include "app/startup_pairs.h"
#include "fuzz/fuzz_check.h"
#include "platform/text/convert.h"

namespace {

// The error log's settings as a log that only notes them: a fuzzed name opens no file.
class NotedErrorLog final : public StartupErrorLogControl {
public:
    void SetLogOutputFile(const CString& name) override { outputFile = name; }
    void SetDebugOutput(bool on) override { debugOutput = on; }
    CString outputFile;
    bool debugOutput = false;
};

bool IsDecimal(const CString& text) {
    const std::u16string_view digits = text.str();
    const std::u16string_view unsignedDigits = digits.starts_with(u'-') ? digits.substr(1) : digits;
    return !unsignedDigits.empty() &&
           unsignedDigits.find_first_not_of(u"0123456789") == std::u16string_view::npos;
}

}  // namespace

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
    const std::size_t pairs = options.propertyPairs.size();
    NotedErrorLog errorLog;
    ProcessStartupPropertyPairs(&options, errorLog);
    FuzzCheck(options.propertyPairs.size() <= pairs);
    for (const StartupPropertyPair& pair : options.propertyPairs) {
        FuzzCheck(pair.key != u"global:logoutput" && pair.key != u"global:logenable");
        FuzzCheck(pair.key != u"mixeradapter" || IsDecimal(pair.value));
    }
    return 0;
}
