// The start-up walk over the command-line tokens: the option word, the start-up flags, the
// property pairs given as "p:key=value", and the two diagnostic commands. Tokens compare exactly
// and case-sensitively; a token that matches nothing is ignored.
#pragma once

#include <vector>

#include "app/command_line.h"
#include "app/option_word.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "platform/ui/window_position.h"

struct StartupPropertyPair {
    CString key;
    CString value;
};

// What start-up decides from the configuration and the command line before the main dialog is
// built. Start-up fills the configuration's part (game source, UI colours, channel name and the
// configuration's property pairs) before the walk; the walk then changes what the tokens say.
struct StartupOptions {
    DWORD optionWord = kInitialOptionWord;
    int stdsrc = 0;     // 1: the source graph control denies source filters
    int shellMode = 1;  // 0: the plain main dialog instead of the HTML shell
    int gameSource = 0;
    int shellShowCommand = SW_SHOWNORMAL;
    CString uiColors;
    CString customChannelName;
    std::vector<StartupPropertyPair> propertyPairs;  // in order; the command line's come last
    int logging = 0;
    LONGLONG chosenAdapterLuid = 0;
};

// Applies the tokens in order to `options`; where tokens disagree the last one wins.
// "waitpid:<id>" waits up to 5000 ms for process <id> to end. "pichash"
// shows the hash of the file named by the next token (picture_hash.h) and answers false: start-up
// ends there and the tokens after it are not walked. Otherwise true.
bool ApplyCommandLineTokens(const std::vector<CJXCommandLine::Token>& tokens,
                            StartupOptions* options);
