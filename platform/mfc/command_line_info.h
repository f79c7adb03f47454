// CCommandLineInfo: what the command line asks the application to do, filled by
// CWinApp::ParseCommandLine one argument at a time.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CCommandLineInfo {
public:
    enum {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        FileNothing = -1
    } m_nShellCommand = FileNew;

    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    // `param` without its flag character; `flag` when it had one. Flags compare without regard
    // to case: "Embedding" (started by a client), "Automation" (started for automation),
    // "Regserver" and "Unregserver"; other flags are ignored. The first argument that is not a
    // flag is the file to open.
    virtual void ParseParam(const WCHAR* param, BOOL flag, BOOL last);

    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    CString m_strFileName;
};
