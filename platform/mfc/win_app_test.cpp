#include "platform/mfc/win_app.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/message_map.h"
#include "platform/mfc/mfc_test_support.h"

namespace {

using haldor::mfc::testing::Log;
using haldor::mfc::testing::MfcTest;

constexpr UINT kPing = WM_USER + 20;
constexpr UINT kKeyboardHookMessage = WM_USER + 13;

// A window that logs what reaches its PreTranslateMessage and its handler; it keeps the
// messages numbered `swallow` from being dispatched.
class CChainWindow : public CWnd {
public:
    CChainWindow(Log& log, std::string name, UINT swallow = 0)
        : log_(log), name_(std::move(name)), swallow_(swallow) {}

    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == kPing || msg->message == kKeyboardHookMessage) {
            log_.push_back(name_ + " pretranslate");
        }
        return msg->message == swallow_ ? TRUE : FALSE;
    }

protected:
    afx_msg LRESULT OnPing(WPARAM, LPARAM) {
        log_.push_back(name_ + " handled");
        return 0;
    }

    DECLARE_MESSAGE_MAP()

private:
    Log& log_;
    std::string name_;
    UINT swallow_;
};

BEGIN_MESSAGE_MAP(CChainWindow, CWnd)
ON_MESSAGE(kPing, &CChainWindow::OnPing)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
public:
    explicit CTestApp(Log& log, bool initSucceeds = true)
        : log_(log), initSucceeds_(initSucceeds) {}

    BOOL InitInstance() override {
        log_.push_back("init");
        return initSucceeds_ ? TRUE : FALSE;
    }
    int ExitInstance() override {
        log_.push_back("exit");
        return CWinApp::ExitInstance();
    }
    BOOL OnIdle(LONG count) override {
        if (quitWhenIdle) {
            log_.push_back("idle " + std::to_string(count));
            PostQuitMessage(11);
        }
        return CWinApp::OnIdle(count);
    }

    bool quitWhenIdle = false;

private:
    Log& log_;
    bool initSucceeds_;
};

class WinAppTest : public MfcTest {
protected:
    void SetUp() override {
        MfcTest::SetUp();
        ASSERT_TRUE(mainWindow.CreateEx(0, nullptr, u"main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                        nullptr, nullptr));
        ASSERT_TRUE(
            child.Create(nullptr, u"child", WS_VISIBLE, CRect(0, 0, 10, 10), &mainWindow, 7));
        app.m_pMainWnd = &mainWindow;
    }

    Log log;
    CTestApp app{log};
    CChainWindow mainWindow{log, "main"};
    CChainWindow child{log, "child"};
};

TEST_F(WinAppTest, ApplicationAndMainWindowAreFound) {
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxGetMainWnd(), &mainWindow);
    EXPECT_NE(AfxGetModuleState(), nullptr);
}

TEST_F(WinAppTest, RunOffersEachMessageUpTheChainThenDispatchesAndEndsWithTheQuitCode) {
    child.PostMessage(kPing);
    PostQuitMessage(7);
    EXPECT_EQ(app.Run(), 7);
    EXPECT_EQ(log, Log({"child pretranslate", "main pretranslate", "child handled", "exit"}));
}

TEST_F(WinAppTest, IdleWorkRunsWhenTheQueueRunsDry) {
    app.quitWhenIdle = true;
    child.PostMessage(kPing);
    EXPECT_EQ(app.Run(), 11);
    EXPECT_EQ(log,
              Log({"child pretranslate", "main pretranslate", "child handled", "idle 0", "exit"}));
}

TEST_F(WinAppTest, PreTranslateThatTakesTheMessageStopsTheChainAndTheDispatch) {
    CChainWindow swallowing(log, "swallowing", kPing);
    ASSERT_TRUE(swallowing.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 5, 5), &child, 8));
    swallowing.PostMessage(kPing);
    PostQuitMessage(0);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(log, Log({"swallowing pretranslate", "exit"}));
}

TEST_F(WinAppTest, MainWindowSeesThreadMessagesAndOtherWindowsLast) {
    Log otherLog;
    CChainWindow other(log, "other");
    ASSERT_TRUE(other.CreateEx(0, nullptr, u"other", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr));
    other.PostMessage(kPing);
    PostThreadMessageW(GetCurrentThreadId(), kKeyboardHookMessage, 0, 0);
    PostQuitMessage(3);
    EXPECT_EQ(app.Run(), 3);
    EXPECT_EQ(log, Log({"other pretranslate", "main pretranslate", "other handled",
                        "main pretranslate", "exit"}));
}

TEST_F(WinAppTest, SwitchingTheMainWindowSwitchesWhoLooksLast) {
    CChainWindow shell(log, "shell");
    ASSERT_TRUE(shell.CreateEx(0, nullptr, u"shell", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr));
    app.m_pMainWnd = &shell;
    EXPECT_EQ(AfxGetMainWnd(), &shell);
    PostThreadMessageW(GetCurrentThreadId(), kKeyboardHookMessage, 0, 0);
    PostQuitMessage(0);
    app.Run();
    EXPECT_EQ(log, Log({"shell pretranslate", "exit"}));
}

TEST_F(WinAppTest, WinMainRunsExitAloneWhenInitFails) {
    Log startLog;
    CTestApp failing(startLog, false);
    PostQuitMessage(5);  // would end Run at once; Run must not be reached
    EXPECT_EQ(AfxWinMain(), 0);
    EXPECT_EQ(startLog, Log({"init", "exit"}));
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(WinAppTest, WinMainRunsTheLoopAfterInit) {
    Log startLog;
    CTestApp starting(startLog);
    PostQuitMessage(9);
    EXPECT_EQ(AfxWinMain(), 9);
    EXPECT_EQ(startLog, Log({"init", "exit"}));
}

TEST(CommandLineInfoTest, StandardSwitchesAreRecognised) {
    struct Case {
        std::vector<CString> arguments;
        bool embedded;
        bool automated;
        int shellCommand;
        const char16_t* fileName;
    };
    const Case cases[] = {
        {{}, false, false, CCommandLineInfo::FileNew, u""},
        {{u"-Embedding"}, true, false, CCommandLineInfo::FileNew, u""},
        {{u"/embedding"}, true, false, CCommandLineInfo::FileNew, u""},
        {{u"/Automation"}, false, true, CCommandLineInfo::FileNew, u""},
        {{u"/Regserver"}, false, false, CCommandLineInfo::AppRegister, u""},
        {{u"-UNREGSERVER"}, false, false, CCommandLineInfo::AppUnregister, u""},
        {{u"--Embedding"}, false, false, CCommandLineInfo::FileNew, u""},  // only one is stripped
        {{u"Embedding"}, false, false, CCommandLineInfo::FileOpen, u"Embedding"},
        {{u"show.xml", u"-nosplash", u"other.xml"},
         false,
         false,
         CCommandLineInfo::FileOpen,
         u"show.xml"},
        {{u"-"}, false, false, CCommandLineInfo::FileNew, u""},
    };
    for (const Case& c : cases) {
        Log log;
        CTestApp app(log);
        app.SetCommandLineArguments(c.arguments);
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        std::string label = c.arguments.empty() ? "(none)" : CStringA(c.arguments[0]).GetString();
        EXPECT_EQ(info.m_bRunEmbedded != FALSE, c.embedded) << label;
        EXPECT_EQ(info.m_bRunAutomated != FALSE, c.automated) << label;
        EXPECT_EQ(info.m_nShellCommand, c.shellCommand) << label;
        EXPECT_EQ(info.m_strFileName, CString(c.fileName)) << label;
    }
}

// A parser of its own, as the program keeps every token.
class CTokenCommandLine : public CCommandLineInfo {
public:
    void ParseParam(const WCHAR* param, BOOL flag, BOOL last) override {
        tokens.push_back(CStringA(param).GetString() + std::string(flag ? " flag" : "") +
                         std::string(last ? " last" : ""));
    }
    Log tokens;
};

TEST(CommandLineInfoTest, ParseParamSeesEachTokenWithItsFlagAndTheLast) {
    Log log;
    CTestApp app(log);
    app.SetCommandLineArguments({u"/p:key=value", u"-x", u"plain"});
    CTokenCommandLine info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.tokens, Log({"p:key=value flag", "x flag", "plain last"}));
}

}  // namespace
