#include "app/startup_command_line.h"

#include <array>
#include <string_view>

#include "app/display_adapter_choice.h"
#include "app/picture_hash.h"
#include "common/util/debug_log.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/processes.h"
#include "platform/kernel/wait.h"
#include "platform/text/number_parse.h"

namespace {

struct OptionSwitch {
    std::u16string_view token;
    DWORD bit;
    bool set;
};

// Each bit has a word that sets it and a "no-" word that clears it; for copyf the bit means
// "off", so the words are the other way round.
constexpr std::array<OptionSwitch, 20> kOptionSwitches{{
    {u"evr", kOptionEvr, true},
    {u"no-evr", kOptionEvr, false},
    {u"dx11r", kOptionDx11Render, true},
    {u"no-dx11r", kOptionDx11Render, false},
    {u"dx11s", kOptionDx11Sources, true},
    {u"no-dx11s", kOptionDx11Sources, false},
    {u"evrhwcap", kOptionEvrHardwareCapture, true},
    {u"no-evrhwcap", kOptionEvrHardwareCapture, false},
    {u"copyf", kOptionCopyFramesOff, false},
    {u"no-copyf", kOptionCopyFramesOff, true},
    {u"w8scmipmaps", kOptionScreenCaptureMipMaps, true},
    {u"no-w8scmipmaps", kOptionScreenCaptureMipMaps, false},
    {u"mf", kOptionMediaFoundation, true},
    {u"no-mf", kOptionMediaFoundation, false},
    {u"me", kOptionMediaEngine, true},
    {u"no-me", kOptionMediaEngine, false},
    {u"htmlprop", kOptionHtmlProperties, true},
    {u"no-htmlprop", kOptionHtmlProperties, false},
    {u"htmlpanel", kOptionHtmlPanel, true},
    {u"no-htmlpanel", kOptionHtmlPanel, false},
}};

bool ApplyOptionSwitch(std::u16string_view token, DWORD* optionWord) {
    for (const OptionSwitch& option : kOptionSwitches) {
        if (option.token == token) {
            *optionWord = option.set ? (*optionWord | option.bit) : (*optionWord & ~option.bit);
            return true;
        }
    }
    return false;
}

// "p:key=value": the text after the first ':' splits at its first '='. An empty key or a text
// without '=' gives nothing. Two keys are start-up settings of their own; the rest are
// properties handed to the main dialog.
void ApplyPropertyPair(std::u16string_view token, StartupOptions* options) {
    const std::u16string_view pair = token.substr(token.find(u':') + 1);
    const std::size_t equals = pair.find(u'=');
    if (equals == std::u16string_view::npos || equals == 0) {
        return;
    }
    CString key(pair.substr(0, equals));
    CString value(pair.substr(equals + 1));
    if (key == u"uicolors") {
        options->uiColors = value;
    } else if (key == u"vcamchannel") {
        options->customChannelName = value;
    } else {
        options->propertyPairs.push_back({std::move(key), std::move(value)});
    }
}

// How long a new instance waits for the one that started it to end.
constexpr DWORD kHandOverWaitMs = 5000;

// "waitpid:<id>[:...]": an instance that starts another in its place (for example with other
// rights) passes its own id, so that the new one lets it end before taking over. An id of 0, one
// that cannot be read, or a process that cannot be opened means no wait.
void WaitForProcessNamedBy(std::u16string_view token) {
    const std::u16string_view rest = token.substr(token.find(u':') + 1);
    const ULONG processId = ParseULong(rest.substr(0, rest.find(u':')), 10);
    if (processId == 0) {
        return;
    }
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (process != nullptr) {
        WaitForSingleObject(process, kHandOverWaitMs);
        CloseHandle(process);
    }
}

// The switches the second reading of the command line takes (compared as it compares them).
bool IsStandardSwitch(std::u16string_view token) {
    static constexpr std::u16string_view kStandardSwitches[] = {
        u"regserver", u"unregserver", u"embedding", u"automation", u"register", u"unregister"};
    const CString lower = CString(token).MakeLower();
    for (const std::u16string_view standard : kStandardSwitches) {
        if (lower.str() == standard) {
            return true;
        }
    }
    return false;
}

// The longest part of an unknown argument the log shows.
constexpr std::size_t kMaxLoggedArgument = 200;

}  // namespace

bool ApplyCommandLineTokens(const std::vector<CJXCommandLine::Token>& tokens,
                            StartupOptions* options) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::u16string_view token = tokens[i].text.str();
        if (ApplyOptionSwitch(token, &options->optionWord)) {
            continue;
        }
        if (token == u"stdsrc" || token == u"no-stdsrc") {
            options->stdsrc = token == u"stdsrc" ? 1 : 0;
        } else if (token == u"htmlindex" || token == u"no-htmlindex") {
            options->shellMode = token == u"htmlindex" ? 1 : 0;
        } else if (token == u"gs") {
            options->gameSource = 1;
        } else if (token == u"pichash") {
            if (i + 1 < tokens.size()) {
                ShowPictureHash(tokens[i + 1].text);
            }
            return false;
        } else if (token == u"enumadapters") {
            WriteDisplayAdaptersToDebugLog();
        } else if (token.starts_with(u"p:")) {
            ApplyPropertyPair(token, options);
        } else if (token.starts_with(u"indexcmdshow=")) {
            options->shellShowCommand =
                static_cast<int>(ParseLong(token.substr(token.find(u'=') + 1), 10));
        } else if (token.starts_with(u"waitpid:")) {
            WaitForProcessNamedBy(token);
        } else if (!IsStandardSwitch(token)) {
            // A mistyped switch would otherwise change nothing without a word.
            WriteDebugLogF(u"start-up: the argument \"%s\" is not known; it is ignored\n",
                           CString(token.substr(0, kMaxLoggedArgument)).GetString());
        }
    }
    return true;
}
