#include "common/util/debug_log.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock/clock_testing.h"
#include "platform/files/standard_error_testing.h"

namespace {

using standard_error_testing::StandardErrorCapture;

SYSTEMTIME LocalTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second,
                     WORD millisecond) {
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    t.wMilliseconds = millisecond;
    return t;
}

// Every line is written at 5 March 2024, 09:07:03.045 local time.
class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(haldor::ManualClock::SetLocalTime(LocalTime(2024, 3, 5, 9, 7, 3, 45)));
        capture_.emplace();
    }
    void TearDown() override { capture_.reset(); }

    std::string Written() const { return capture_->Captured(); }

    static constexpr const char* kStamp = "[240305/090703.045]";

private:
    haldor::ManualClock clock_;
    std::optional<StandardErrorCapture> capture_;
};

TEST_F(DebugLogTest, LineIsStampTextAndOneLineFeed) {
    struct Case {
        const char* text;
        std::string line;
    };
    const std::string stamp = kStamp;
    const Case cases[] = {
        {"abc", stamp + " abc\n"},
        {"abc\n", stamp + " abc\n"},
        {"abc\r", stamp + " abc\r"},
        {"abc\r\n", stamp + " abc\r\n"},
        {"two\nlines", stamp + " two\nlines\n"},
        {"100% %s %d", stamp + " 100% %s %d\n"},  // the text is never a format
        {"\xC3\xA9t\xC3\xA9", stamp + " \xC3\xA9t\xC3\xA9\n"},
        {nullptr, stamp + "\n"},
        {"", stamp + "\n"},
    };
    for (const Case& c : cases) {
        StandardErrorCapture one;
        WriteDebugLog(c.text);
        EXPECT_EQ(one.Captured(), c.line) << (c.text != nullptr ? c.text : "(null)");
    }
}

TEST_F(DebugLogTest, StampTakesTwoDigitsOfEachDateField) {
    struct Case {
        SYSTEMTIME time;
        const char* line;
    };
    const Case cases[] = {
        {LocalTime(2009, 12, 31, 23, 59, 59, 999), "[091231/235959.999] x\n"},
        {LocalTime(2000, 1, 1, 0, 0, 0, 0), "[000101/000000.000] x\n"},
        {LocalTime(2199, 10, 9, 8, 7, 6, 5), "[991009/080706.005] x\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(haldor::ManualClock::SetLocalTime(c.time));
        StandardErrorCapture one;
        WriteDebugLog("x");
        EXPECT_EQ(one.Captured(), c.line);
    }
}

TEST_F(DebugLogTest, FormattedLineIsConvertedToUtf8) {
    WriteDebugLogF(u"value %d, %s, %hs", 42, u"\u00E9\U0001F600", "ok");
    WriteDebugLogF(u"stopstream returns 0x%08X\n", 0x80004005u);
    WriteDebugLogF(u"");
    EXPECT_EQ(Written(), std::string(kStamp) + " value 42, \xC3\xA9\xF0\x9F\x98\x80, ok\n" +
                             kStamp + " stopstream returns 0x80004005\n" + kStamp + "\n");
}

TEST_F(DebugLogTest, FormattedTextIsCutAfter1023Characters) {
    struct Case {
        std::size_t length;
        std::size_t written;
    };
    const Case cases[] = {{2000, 1023}, {1024, 1023}, {1023, 1023}, {1022, 1022}};
    for (const Case& c : cases) {
        StandardErrorCapture one;
        std::u16string text(c.length, u'x');
        text.back() = u'y';
        WriteDebugLogF(u"%s", text);
        std::string expected(c.written, 'x');
        if (c.written == c.length) {
            expected.back() = 'y';
        }
        EXPECT_EQ(one.Captured(), std::string(kStamp) + " " + expected + "\n") << c.length;
    }
}

TEST_F(DebugLogTest, ToMultiByteWritesOneLineAndNothingForNull) {
    ToMultiByte(u"checkTS fix\n");
    ToMultiByte(nullptr);
    ToMultiByte(u"caf\u00E9");
    EXPECT_EQ(Written(), std::string(kStamp) + " checkTS fix\n" + kStamp + " caf\xC3\xA9\n");
}

TEST_F(DebugLogTest, LinesFromThreadsStayWhole) {
    constexpr int kThreads = 4;
    constexpr int kLinesEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLinesEach; ++i) {
                WriteDebugLogF(u"thread %d line %d %s", t, i, std::u16string(100, u'a' + t));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::set<std::string> expected;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kLinesEach; ++i) {
            expected.insert(std::string(kStamp) + " thread " + std::to_string(t) + " line " +
                            std::to_string(i) + " " + std::string(100, 'a' + t));
        }
    }
    std::istringstream lines(Written());
    std::set<std::string> seen;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(expected.count(line), 1u) << line;
        seen.insert(line);
    }
    EXPECT_EQ(seen.size(), expected.size());
}

}  // namespace
