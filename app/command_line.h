// The process-wide reading of the command line that keeps every argument, in order, for the
// start-up walk (startup_command_line.h). Unlike the standard reading it classifies nothing.
#pragma once

#include <vector>

#include "platform/mfc/command_line_info.h"
#include "platform/text/cstring.h"

class CJXCommandLine : public CCommandLineInfo {
public:
    struct Token {
        CString text;  // the argument without one leading '-' or '/'
        int flag = 0;  // 1 when the argument began with '-' or '/'
        int last = 0;  // 1 for the last argument
    };

    // Appends a token; a null text appends an empty one, so positions still match the arguments.
    void ParseParam(const WCHAR* param, BOOL flag, BOOL last) override;

    const std::vector<Token>& Tokens() const { return m_tokens; }

private:
    std::vector<Token> m_tokens;
};
