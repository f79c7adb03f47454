#include "app/startup_command_line.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/files/standard_error_testing.h"
#include "platform/kernel/global_memory.h"
#include "platform/module/child_process_test_support.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/display_adapters.h"
#include "platform/ui/message_box.h"
#include "platform/ui/ui_testing.h"

namespace {

std::vector<CJXCommandLine::Token> Tokens(const std::vector<std::u16string>& texts) {
    std::vector<CJXCommandLine::Token> tokens;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        tokens.push_back({CString(texts[i]), 0, i + 1 == texts.size() ? 1 : 0});
    }
    return tokens;
}

// The Unicode text on the clipboard; empty when there is none.
std::u16string ClipboardText() {
    std::u16string text;
    if (!OpenClipboard(nullptr)) {
        return text;
    }
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data != nullptr) {
        text = static_cast<const char16_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

class StartupCommandLineTest : public ::testing::Test {
protected:
    void TearDown() override {
        haldor::ui::testing::ResetClipboard();
        haldor::ui::testing::TakeShownMessageBoxes();
        haldor::ui::testing::ResetDisplayAdapters();
    }

    StartupOptions Apply(const std::vector<std::u16string>& texts, bool* result = nullptr) {
        StartupOptions options;
        const bool answer = ApplyCommandLineTokens(Tokens(texts), &options);
        if (result != nullptr) {
            *result = answer;
        }
        return options;
    }
};

TEST_F(StartupCommandLineTest, NothingGivenKeepsTheInitialState) {
    bool result = false;
    const StartupOptions options = Apply({}, &result);
    EXPECT_TRUE(result);
    EXPECT_EQ(options.optionWord, 0x8u);
    EXPECT_EQ(options.shellMode, 1);
    EXPECT_EQ(options.shellShowCommand, 1);
    EXPECT_EQ(options.stdsrc, 0);
    EXPECT_EQ(options.gameSource, 0);
    EXPECT_TRUE(options.propertyPairs.empty());
}

TEST_F(StartupCommandLineTest, EachSwitchSetsAndClearsItsOwnBit) {
    const struct {
        const char16_t* on;
        const char16_t* off;
        DWORD bit;
    } cases[] = {
        {u"evr", u"no-evr", 0x2},
        {u"no-copyf", u"copyf", 0x4},
        {u"w8scmipmaps", u"no-w8scmipmaps", 0x8},
        {u"mf", u"no-mf", 0x10},
        {u"htmlprop", u"no-htmlprop", 0x20},
        {u"htmlpanel", u"no-htmlpanel", 0x80},
        {u"me", u"no-me", 0x100},
        {u"evrhwcap", u"no-evrhwcap", 0x200},
        {u"dx11r", u"no-dx11r", 0x800},
        {u"dx11s", u"no-dx11s", 0x1000},
    };
    for (const auto& c : cases) {
        StartupOptions options;
        options.optionWord = 0;
        ASSERT_TRUE(ApplyCommandLineTokens(Tokens({c.on}), &options));
        EXPECT_EQ(options.optionWord, c.bit) << std::string(c.on, c.on + 3);

        options.optionWord = 0xFFFFFFFF;
        ASSERT_TRUE(ApplyCommandLineTokens(Tokens({c.off}), &options));
        EXPECT_EQ(options.optionWord, 0xFFFFFFFF & ~c.bit);
    }
}

TEST_F(StartupCommandLineTest, TokenTable) {
    const struct {
        std::vector<std::u16string> tokens;
        DWORD optionWord;
        int stdsrc;
        int shellMode;
        int gameSource;
        int showCommand;
    } cases[] = {
        {{u"evr", u"no-evr"}, 0x8, 0, 1, 0, 1},
        {{u"no-evr", u"evr"}, 0xA, 0, 1, 0, 1},
        {{u"EVR", u"-evr", u"evr ", u"Evr"}, 0x8, 0, 1, 0, 1},
        {{u"no-w8scmipmaps", u"dx11s"}, 0x1000, 0, 1, 0, 1},
        {{u"stdsrc"}, 0x8, 1, 1, 0, 1},
        {{u"stdsrc", u"no-stdsrc"}, 0x8, 0, 1, 0, 1},
        {{u"no-htmlindex"}, 0x8, 0, 0, 0, 1},
        {{u"no-htmlindex", u"htmlindex"}, 0x8, 0, 1, 0, 1},
        {{u"gs"}, 0x8, 0, 1, 1, 1},
        {{u"GS", u"registry", u"waitpid"}, 0x8, 0, 1, 0, 1},
        {{u"indexcmdshow=3"}, 0x8, 0, 1, 0, 3},
        {{u"indexcmdshow=x"}, 0x8, 0, 1, 0, 0},
        {{u"indexcmdshow="}, 0x8, 0, 1, 0, 0},
        {{u"indexcmdshow= 6max=2"}, 0x8, 0, 1, 0, 6},
        {{u"indexcmdshow"}, 0x8, 0, 1, 0, 1},
        {{u"Indexcmdshow=3"}, 0x8, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        const StartupOptions options = Apply(c.tokens);
        const std::string first(c.tokens[0].begin(), c.tokens[0].end());
        EXPECT_EQ(options.optionWord, c.optionWord) << first;
        EXPECT_EQ(options.stdsrc, c.stdsrc) << first;
        EXPECT_EQ(options.shellMode, c.shellMode) << first;
        EXPECT_EQ(options.gameSource, c.gameSource) << first;
        EXPECT_EQ(options.shellShowCommand, c.showCommand) << first;
    }
}

TEST_F(StartupCommandLineTest, EverySwitchTogetherSetsNoOtherBit) {
    const StartupOptions options = Apply({u"evr", u"no-copyf", u"w8scmipmaps", u"mf", u"htmlprop",
                                          u"htmlpanel", u"me", u"evrhwcap", u"dx11r", u"dx11s"});
    EXPECT_EQ(options.optionWord, 0x1BBEu);
    EXPECT_EQ(options.optionWord & kOptionNoRegistry, 0u);
}

TEST_F(StartupCommandLineTest, PropertyPairTable) {
    struct Pair {
        std::u16string key;
        std::u16string value;
    };
    const struct {
        std::u16string token;
        std::vector<Pair> added;
    } cases[] = {
        {u"p:viewscount=3", {{u"viewscount", u"3"}}},
        {u"p:a=b=c", {{u"a", u"b=c"}}},
        {u"p:key=", {{u"key", u""}}},
        {u"p:global:logenable=1", {{u"global:logenable", u"1"}}},
        {u"p:=5", {}},
        {u"p:abc", {}},
        {u"p:", {}},
        {u"P:a=1", {}},
        {u"pa=1", {}},
    };
    for (const auto& c : cases) {
        StartupOptions options;
        options.propertyPairs.push_back({u"fromconfig", u"1"});
        ASSERT_TRUE(ApplyCommandLineTokens(Tokens({c.token}), &options));
        const std::string token(c.token.begin(), c.token.end());
        ASSERT_EQ(options.propertyPairs.size(), c.added.size() + 1) << token;
        EXPECT_EQ(options.propertyPairs[0].key, u"fromconfig");
        for (std::size_t i = 0; i < c.added.size(); ++i) {
            EXPECT_EQ(options.propertyPairs[i + 1].key.str(), c.added[i].key) << token;
            EXPECT_EQ(options.propertyPairs[i + 1].value.str(), c.added[i].value) << token;
        }
    }
}

TEST_F(StartupCommandLineTest, ColourAndChannelPairsSetTheirOwnTextsAndAddNoPair) {
    StartupOptions options;
    options.uiColors = u"from configuration";
    options.customChannelName = u"configured";
    ASSERT_TRUE(
        ApplyCommandLineTokens(Tokens({u"p:vcamchannel=studio=b", u"p:uicolors="}), &options));
    EXPECT_EQ(options.uiColors, u"");
    EXPECT_EQ(options.customChannelName, u"studio=b");
    EXPECT_TRUE(options.propertyPairs.empty());
}

TEST_F(StartupCommandLineTest, PictureHashAsLastTokenEndsStartUpWithoutABox) {
    bool result = true;
    const StartupOptions options = Apply({u"evr", u"pichash"}, &result);
    EXPECT_FALSE(result);
    EXPECT_EQ(options.optionWord, 0xAu);
    EXPECT_TRUE(haldor::ui::testing::TakeShownMessageBoxes().empty());
    EXPECT_EQ(ClipboardText(), u"");
}

TEST_F(StartupCommandLineTest, PictureHashShowsAndCopiesTheFileHashThenEndsStartUp) {
    haldor::testing::TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "picture.png";
    std::ofstream(file, std::ios::binary) << "foobar";

    bool result = true;
    const StartupOptions options = Apply({u"pichash", file.u16string(), u"evr"}, &result);
    EXPECT_FALSE(result);
    // The walk stops at the command: nothing after it is applied.
    EXPECT_EQ(options.optionWord, 0x8u);
    // FNV-1 of "foobar" (the variant that multiplies before mixing in the byte).
    EXPECT_EQ(ClipboardText(), u"837857890");
    const auto boxes = haldor::ui::testing::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].text, u"hash: 837857890");
    EXPECT_EQ(boxes[0].caption, u"Error");  // what a box without caption shows
    EXPECT_EQ(boxes[0].type, MB_OK);
}

TEST_F(StartupCommandLineTest, PictureHashOfAnUnreadableFileIsZero) {
    haldor::testing::TemporaryFolder folder;
    for (const std::u16string& path :
         {(folder.path() / "missing.png").u16string(), folder.path().u16string()}) {
        bool result = true;
        Apply({u"pichash", path}, &result);
        EXPECT_FALSE(result);
        EXPECT_EQ(ClipboardText(), u"0");
        const auto boxes = haldor::ui::testing::TakeShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, u"hash: 0");
    }
}

TEST_F(StartupCommandLineTest, AdapterListGoesToTheDebugLogAndStartUpContinues) {
    haldor::ui::testing::SetDisplayAdapters(
        {{u"Studio GPU", 0x100000d41, u"PCI\\A"}, {u"Other", -2, u"PCI\\B"}});
    std::string written;
    StartupOptions options;
    {
        standard_error_testing::StandardErrorCapture capture;
        ASSERT_TRUE(ApplyCommandLineTokens(Tokens({u"enumadapters", u"evr"}), &options));
        written = capture.Captured();
    }
    EXPECT_EQ(options.optionWord, 0xAu);
    // Each line is "[stamp] text"; the stamp is the debug log's.
    const std::size_t first = written.find("] Adapter Studio GPU, luid: 4294970689\n");
    const std::size_t second = written.find("] Adapter Other, luid: -2\n");
    EXPECT_NE(first, std::string::npos) << written;
    EXPECT_NE(second, std::string::npos) << written;
    EXPECT_LT(first, second);

    haldor::ui::testing::SetDisplayAdapters({});
    standard_error_testing::StandardErrorCapture empty;
    ASSERT_TRUE(ApplyCommandLineTokens(Tokens({u"enumadapters"}), &options));
    EXPECT_EQ(empty.Captured(), "");
}

// Runs the walk over `texts` on a thread of its own, so that a test can watch it wait.
class WalkOnThread {
public:
    explicit WalkOnThread(std::vector<std::u16string> texts)
        : thread_([this, texts] {
              ApplyCommandLineTokens(Tokens(texts), &options_);
              done_ = true;
          }) {}
    ~WalkOnThread() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    bool done() const { return done_; }
    const StartupOptions& Join() {
        thread_.join();
        return options_;
    }

private:
    StartupOptions options_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

CString WaitpidToken(pid_t pid) {
    CString token;
    token.Format(u"waitpid:%u:/opt/haldor/haldor", static_cast<unsigned>(pid));
    return token;
}

TEST_F(StartupCommandLineTest, WaitpidWaitsUntilTheProcessEnds) {
    haldor::ManualClock clock;
    haldor::testing::ChildProcess child({"cat"}, {.withInput = true});
    ASSERT_TRUE(child.started()) << child.why();

    WalkOnThread walk({WaitpidToken(child.pid()).str(), u"evr"});
    ASSERT_TRUE(haldor::testing::WaitForTimedWaits(1));
    EXPECT_FALSE(walk.done());
    child.CloseInput();
    EXPECT_EQ(walk.Join().optionWord, 0xAu);
}

TEST_F(StartupCommandLineTest, WaitpidGivesUpAfterFiveSeconds) {
    haldor::ManualClock clock;
    haldor::testing::ChildProcess child({"cat"}, {.withInput = true});
    ASSERT_TRUE(child.started()) << child.why();

    WalkOnThread walk({WaitpidToken(child.pid()).str(), u"evr"});
    ASSERT_TRUE(haldor::testing::WaitForTimedWaits(1));
    haldor::ManualClock::Advance(4999);
    std::this_thread::sleep_for(haldor::testing::kEarlyReturnGrace);
    EXPECT_FALSE(walk.done());
    haldor::ManualClock::Advance(1);
    EXPECT_EQ(walk.Join().optionWord, 0xAu);
}

TEST_F(StartupCommandLineTest, WaitpidWithoutAProcessToOpenDoesNotWait) {
    haldor::ManualClock clock;
    for (const char16_t* token : {u"waitpid:", u"waitpid:0", u"waitpid:abc:1", u"waitpid::5",
                                  u"waitpid:2147483647", u"waitpid:-1"}) {
        WalkOnThread walk({token, u"evr"});
        const bool finished = haldor::testing::WaitUntil([&] { return walk.done(); });
        if (!finished) {
            haldor::ManualClock::Advance(5000);
        }
        EXPECT_TRUE(finished) << std::string(token,
                                             token + std::char_traits<char16_t>::length(token));
        EXPECT_EQ(walk.Join().optionWord, 0xAu);
    }
}

// A command line is outside input: a very long one is walked once, token by token.
// An unknown argument is named in the log, its first 200 characters at most.
TEST_F(StartupCommandLineTest, AnUnknownArgumentIsLoggedUpToTwoHundredCharacters) {
    const struct {
        std::size_t length;
        std::size_t shown;
    } cases[] = {{200, 200}, {201, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::string written;
        StartupOptions options;
        {
            standard_error_testing::StandardErrorCapture capture;
            ASSERT_TRUE(ApplyCommandLineTokens(Tokens({std::u16string(c.length, u'q')}), &options));
            written = capture.Captured();
        }
        const std::string expected = "start-up: the argument \"" + std::string(c.shown, 'q') +
                                     "\" is not known; it is ignored\n";
        EXPECT_NE(written.find(expected), std::string::npos) << written;
    }
}

TEST_F(StartupCommandLineTest, HundredThousandTokensAreWalkedInOrder) {
    std::vector<std::u16string> texts;
    constexpr int kPairs = 50000;
    for (int i = 0; i < kPairs; ++i) {
        CString pair;
        pair.Format(u"p:key%d=%d", i, i);
        texts.push_back(pair.str());
        texts.push_back(i % 2 == 0 ? u"evr" : u"no-evr");
    }
    const StartupOptions options = Apply(texts);
    ASSERT_EQ(options.propertyPairs.size(), static_cast<std::size_t>(kPairs));
    EXPECT_EQ(options.propertyPairs[0].key, u"key0");
    EXPECT_EQ(options.propertyPairs[kPairs - 1].key, u"key49999");
    EXPECT_EQ(options.propertyPairs[kPairs - 1].value, u"49999");
    EXPECT_EQ(options.optionWord, 0x8u);
}

}  // namespace
