#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/win_app.h"

namespace {

struct ExpectedToken {
    const char16_t* text;
    int flag;
    int last;
};

TEST(CommandLineTest, EveryArgumentIsKeptInOrderWithOneFlagCharacterStripped) {
    CWinApp app;
    app.SetCommandLineArguments({u"-evr", u"/evr", u"evr", u"--evr", u"EVR", u"-", u"p:a=/b"});
    CJXCommandLine commandLine;
    app.ParseCommandLine(commandLine);

    const std::vector<ExpectedToken> expected{{u"evr", 1, 0},   {u"evr", 1, 0}, {u"evr", 0, 0},
                                              {u"-evr", 1, 0},  {u"EVR", 0, 0}, {u"", 1, 0},
                                              {u"p:a=/b", 0, 1}};
    ASSERT_EQ(commandLine.Tokens().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const CJXCommandLine::Token& token = commandLine.Tokens()[i];
        EXPECT_EQ(token.text, expected[i].text) << i;
        EXPECT_EQ(token.flag, expected[i].flag) << i;
        EXPECT_EQ(token.last, expected[i].last) << i;
    }
    // The program's own reading classifies nothing: the first plain argument is no file name.
    EXPECT_EQ(commandLine.m_nShellCommand, CCommandLineInfo::FileNew);
    EXPECT_TRUE(commandLine.m_strFileName.IsEmpty());
}

TEST(CommandLineTest, StandardReadingOfTheSameArgumentsFindsTheStartedByComAndServerSwitches) {
    struct Case {
        std::vector<CString> arguments;
        BOOL embedded;
        BOOL automated;
        int shellCommand;
    };
    const std::vector<Case> cases{
        // A plain argument is a file to open there; start-up reads no file from it.
        {{u"-evr", u"-Embedding", u"p:x=1"}, TRUE, FALSE, CCommandLineInfo::FileOpen},
        {{u"/Automation", u"-no-evr"}, FALSE, TRUE, CCommandLineInfo::FileNew},
        {{u"-htmlindex", u"/Regserver"}, FALSE, FALSE, CCommandLineInfo::AppRegister},
        {{u"-Unregserver", u"-stdsrc"}, FALSE, FALSE, CCommandLineInfo::AppUnregister},
        {{u"-evr", u"-gs", u"-mixeradapter"}, FALSE, FALSE, CCommandLineInfo::FileNew},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        CWinApp app;
        app.SetCommandLineArguments(c.arguments);
        CCommandLineInfo standard;
        app.ParseCommandLine(standard);
        CJXCommandLine own;
        app.ParseCommandLine(own);
        EXPECT_EQ(standard.m_bRunEmbedded, c.embedded) << i;
        EXPECT_EQ(standard.m_bRunAutomated, c.automated) << i;
        EXPECT_EQ(static_cast<int>(standard.m_nShellCommand), c.shellCommand) << i;
        EXPECT_EQ(own.Tokens().size(), c.arguments.size());
    }
}

}  // namespace
