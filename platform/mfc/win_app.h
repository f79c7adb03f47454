// CWinApp: the application object, its message loop and the process-wide accessors.
//
// One application object exists per process; it registers itself when constructed. Run is the
// UI thread's message loop: it takes each message, offers it to PreTranslateMessage along the
// window chain (the target window, its parents and owners up to the main window, then the main
// window for messages of other windows and thread messages), then translates and dispatches
// it, and calls OnIdle when the queue runs dry. WM_QUIT ends it with ExitInstance, whose
// default answer is the quit message's exit code.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "platform/mfc/cmd_target.h"
#include "platform/mfc/command_line_info.h"
#include "platform/text/cstring.h"
#include "platform/ui/ui_messages.h"

class CWnd;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCWSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Idle work between messages; `count` counts the calls since the last message. TRUE asks
    // for another call. The default deletes the temporary objects and asks for no more.
    virtual BOOL OnIdle(LONG count);
    // Takes one message, offers it to PreTranslateMessage and dispatches it; FALSE on WM_QUIT.
    BOOL PumpMessage();
    // Whether `msg` is one after which the loop goes idle again (not a repeated mouse move,
    // paint or timer).
    virtual BOOL IsIdleMessage(MSG* msg);

    CWnd* GetMainWnd() const { return m_pMainWnd; }

    // The program's arguments after its own path, as the command line gave them.
    void SetCommandLineArguments(std::vector<CString> arguments);
    // Calls ParseParam on `info` for each argument: a leading '-' or '/' marks a flag and is
    // stripped; the last argument is marked as the last.
    void ParseCommandLine(CCommandLineInfo& info);

    CString m_pszAppName;
    // The window the loop treats as the application's; switchable at any time.
    CWnd* m_pMainWnd = nullptr;
    // The message being handled by Run (WM_QUIT once it returns).
    MSG m_msgCur{};

private:
    std::vector<CString> m_arguments;
};

// The application object; null when none exists.
CWinApp* AfxGetApp();
// The application's main window; null when none.
CWnd* AfxGetMainWnd();

// Kept for callers that switch resource modules; there is only one module here.
struct AFX_MODULE_STATE {};
AFX_MODULE_STATE* AfxGetModuleState();
AFX_MODULE_STATE* AfxGetStaticModuleState();
#define AFX_MANAGE_STATE(state) static_cast<void>(state)

// Offers `msg` to PreTranslateMessage the way the application's loop does; without an
// application, along the window chain of the message's window.
BOOL AfxPreTranslateMessage(MSG* msg);

// The program's entry: InitInstance, then Run; ExitInstance alone when InitInstance fails (after
// destroying a main window it made). Answers the process's exit code; -1 without an
// application object.
int AfxWinMain();
