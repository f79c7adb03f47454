#include "app/error_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock/clock_testing.h"
#include "platform/environment/environment_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/files/debug_output_testing.h"
#include "platform/files/standard_error.h"
#include "platform/files/standard_error_testing.h"
#include "platform/kernel/threads.h"
#include "platform/module/child_process_test_support.h"

namespace {

using debug_output_testing::DebugOutputRecorder;
using haldor::environment::testing::ScopedVariable;
using standard_error_testing::StandardErrorCapture;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

CString ModelPath(const std::filesystem::path& path) {
    return CString(path.string().c_str());
}

class ErrorLogTest : public ::testing::Test {
protected:
    void Feed(const std::string& bytes) {
        errorLog_.OnRawData(reinterpret_cast<const BYTE*>(bytes.data()),
                            static_cast<UINT>(bytes.size()));
    }

    haldor::testing::TemporaryFolder home_;
    ScopedVariable haldorHome_{"HALDOR_HOME", home_.path().string()};
    DebugOutputRecorder debugOutput_;
    CZorvicErrorLog errorLog_;
};

TEST(ErrorLogLinesTest, CutsBytesIntoLinesForTheDebuggerOutput) {
    const std::string full(CZorvicErrorLog::kMaxLineLength, 'x');
    const struct {
        std::vector<std::string> chunks;
        std::vector<std::string> lines;   // before Stop
        std::vector<std::string> atStop;  // the pending line Stop ends
    } cases[] = {
        {{"abc\r\nabc\n"}, {"abc\n", "abc\n"}, {}},
        // The pair split over two reads still ends one line.
        {{"abc\r", "\nabc\n"}, {"abc\n", "abc\n"}, {}},
        {{"a\rb\n\n"}, {"a\n", "b\n", "\n"}, {}},
        {{"a\tb\xff\x01z\n"}, {"a b  z\n"}, {}},
        {{std::string(300, 'x')}, {full + "\n", full + "\n"}, {std::string(44, 'x') + "\n"}},
        {{std::string(128, 'y'), "\n"}, {std::string(128, 'y') + "\n"}, {}},
        {{"no end"}, {}, {"no end\n"}},
    };
    for (const auto& c : cases) {
        DebugOutputRecorder recorder;
        CZorvicErrorLog errorLog;
        for (const std::string& chunk : c.chunks) {
            errorLog.OnRawData(reinterpret_cast<const BYTE*>(chunk.data()),
                               static_cast<UINT>(chunk.size()));
        }
        EXPECT_EQ(recorder.Texts(), c.lines) << c.chunks[0];
        errorLog.Stop();
        std::vector<std::string> all = c.lines;
        all.insert(all.end(), c.atStop.begin(), c.atStop.end());
        EXPECT_EQ(recorder.Texts(), all) << c.chunks[0];
    }
}

TEST_F(ErrorLogTest, AnEndlessLineNeverGrowsTheBuffer) {
    // Several mebibytes without a line end, in the reads the connection makes.
    const std::string chunk(256, 'z');
    for (int i = 0; i < 20000; ++i) {
        Feed(chunk);
    }
    // A full line is ended only by the byte after it; the last one waits for Stop.
    EXPECT_EQ(debugOutput_.Texts().size(), 20000u * 256 / CZorvicErrorLog::kMaxLineLength - 1);
    errorLog_.Stop();
    const std::vector<std::string> lines = debugOutput_.Texts();
    ASSERT_EQ(lines.size(), 20000u * 256 / CZorvicErrorLog::kMaxLineLength);
    EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line == std::string(CZorvicErrorLog::kMaxLineLength, 'z') + "\n";
    }));
}

TEST_F(ErrorLogTest, TheLogFileGetsTheBytesUnchangedAlsoWithTheDebuggerOutputOff) {
    ASSERT_EQ(errorLog_.SetLogOutputFile(u"run.log"), S_OK);
    EXPECT_EQ(errorLog_.LogOutputFileName(), ModelPath(home_.path()) + u"\\run.log");
    Feed("abc\r\nabc\n");
    Feed("a\tb\n");
    errorLog_.SetDebugOutput(FALSE);
    Feed("quiet\n");
    errorLog_.SetDebugOutput(TRUE);
    Feed("loud\n");
    EXPECT_EQ(ReadFile(home_.path() / "run.log"), "abc\r\nabc\na\tb\nquiet\nloud\n");
    EXPECT_EQ(debugOutput_.Texts(),
              (std::vector<std::string>{"abc\n", "abc\n", "a b\n", "loud\n"}));
}

TEST_F(ErrorLogTest, DateAndTimeNamesAppendToTheFileOfTheSameDay) {
    haldor::ManualClock clock;
    SYSTEMTIME now{};
    now.wYear = 2026;
    now.wMonth = 2;
    now.wDay = 3;
    now.wHour = 14;
    now.wMinute = 7;
    now.wSecond = 9;
    ASSERT_TRUE(haldor::ManualClock::SetLocalTime(now));

    ASSERT_EQ(errorLog_.SetLogOutputFile(u"%DATE.log"), S_OK);
    Feed("first run\n");
    // A second start of the program on the same day.
    CZorvicErrorLog second;
    ASSERT_EQ(second.SetLogOutputFile(u"%DATE.log"), S_OK);
    second.OnRawData(reinterpret_cast<const BYTE*>("second run\n"), 11);
    EXPECT_EQ(ReadFile(home_.path() / "260203.log"), "first run\nsecond run\n");

    const std::filesystem::path absolute = home_.path() / "t-%TIME.log";
    ASSERT_EQ(errorLog_.SetLogOutputFile(ModelPath(absolute)), S_OK);
    Feed("timed\n");
    EXPECT_EQ(errorLog_.LogOutputFileName(), ModelPath(home_.path() / "t-140709.log"));
    EXPECT_EQ(ReadFile(home_.path() / "t-140709.log"), "timed\n");
    EXPECT_EQ(ReadFile(home_.path() / "260203.log"), "first run\nsecond run\n")
        << "the previous file is no longer written";
}

TEST_F(ErrorLogTest, AFileThatCannotBeOpenedClosesThePreviousOneAndEmptiesTheName) {
    ASSERT_EQ(errorLog_.SetLogOutputFile(u"kept.log"), S_OK);
    Feed("one\n");
    const struct {
        CString name;
        HRESULT expected;
    } failures[] = {
        {u"missing\\x.log", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {ModelPath(home_.path()), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        {u"C:\\x.log", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
    };
    for (const auto& failure : failures) {
        ASSERT_EQ(errorLog_.SetLogOutputFile(u"kept.log"), S_OK);
        EXPECT_EQ(errorLog_.SetLogOutputFile(failure.name), failure.expected)
            << CStringA(failure.name).GetString();
        EXPECT_EQ(errorLog_.LogOutputFileName(), CString());
        Feed("lost\n");
    }
    EXPECT_EQ(ReadFile(home_.path() / "kept.log"), "one\n");

    ASSERT_EQ(errorLog_.SetLogOutputFile(u"kept.log"), S_OK);
    EXPECT_EQ(errorLog_.SetLogOutputFile(CString()), S_OK);
    EXPECT_EQ(errorLog_.LogOutputFileName(), CString());
    Feed("closed\n");
    EXPECT_EQ(ReadFile(home_.path() / "kept.log"), "one\n");
}

TEST_F(ErrorLogTest, CapturesStandardErrorOfEveryThreadUntilStopped) {
    StandardErrorCapture original;
    ASSERT_EQ(errorLog_.SetLogOutputFile(u"captured.log"), S_OK);
    ASSERT_EQ(errorLog_.Start(), S_OK);
    constexpr int kThreads = 4;
    constexpr int kLines = 100;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                const std::string line = std::to_string(t) + "." + std::to_string(i) + "\n";
                WriteStandardError(line.data(), line.size());
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    WriteStandardError("pending without end", 19);
    // Stop hands on whatever the capture has not read yet.
    errorLog_.Stop();
    WriteStandardError("after\n", 6);

    std::vector<std::string> expected;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kLines; ++i) {
            expected.push_back(std::to_string(t) + "." + std::to_string(i) + "\n");
        }
    }
    std::vector<std::string> seen = debugOutput_.Texts();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "pending without end\n");
    seen.pop_back();
    std::sort(seen.begin(), seen.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(
        ReadFile(home_.path() / "captured.log").size(), 19 + [&] {
            std::size_t size = 0;
            for (const std::string& line : expected) {
                size += line.size();
            }
            return size;
        }());
    EXPECT_EQ(original.Captured(), "after\n") << "standard error is back where it was";
}

TEST_F(ErrorLogTest, EachStartMakesAPipeOfItsOwn) {
    StandardErrorCapture original;
    ASSERT_EQ(errorLog_.Start(), S_OK);
    const CString first = errorLog_.PipeName();
    ASSERT_EQ(errorLog_.Start(), S_OK);
    const CString second = errorLog_.PipeName();
    WriteStandardError("second\n", 7);
    errorLog_.Stop();

    CString prefix;
    prefix.Format(u"\\\\.\\Pipe\\ZorvicRemoteExeAnon.%08x.", GetCurrentProcessId());
    ASSERT_EQ(first.Left(prefix.GetLength()), prefix);
    ASSERT_EQ(second.Left(prefix.GetLength()), prefix);
    const DWORD firstNumber =
        std::stoul(CStringA(first.Mid(prefix.GetLength())).GetString(), nullptr, 16);
    EXPECT_EQ(second, ErrorLogPipeName(GetCurrentProcessId(), firstNumber + 1));
    EXPECT_EQ(ErrorLogPipeName(0x1a2b, 1),
              CString(u"\\\\.\\Pipe\\ZorvicRemoteExeAnon.00001a2b.00000001"));
    EXPECT_EQ(debugOutput_.Texts(), std::vector<std::string>{"second\n"});
    EXPECT_EQ(original.Captured(), "");
}

TEST(ErrorLogProcessTest, NothingIsLostWhileAProcessStartsAndStopsTheCapture) {
    haldor::testing::TemporaryFolder folder;
    const std::filesystem::path logFile = folder.path() / "child.log";
    haldor::testing::ChildProcess child({HALDOR_ERROR_LOG_CHILD, logFile.string()},
                                        {.mergeStandardError = true});
    ASSERT_TRUE(child.started()) << child.why();
    const std::vector<std::string> output = SplitLines(child.ReadAll());
    ASSERT_EQ(child.Wait(), 0);

    ASSERT_GE(output.size(), 2u);
    EXPECT_EQ(output.front(), "before");
    EXPECT_EQ(output.back(), "after");
    // Every line shows once, whether it went past the capture or through it, and each thread's
    // lines are all there.
    std::map<int, std::vector<int>> numbersByThread;
    for (std::size_t i = 1; i + 1 < output.size(); ++i) {
        int thread = -1;
        int number = -1;
        ASSERT_EQ(std::sscanf(output[i].c_str(), "%d.%d", &thread, &number), 2) << output[i];
        numbersByThread[thread].push_back(number);
    }
    ASSERT_FALSE(numbersByThread.empty());
    for (auto& [thread, numbers] : numbersByThread) {
        std::sort(numbers.begin(), numbers.end());
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            ASSERT_EQ(numbers[i], static_cast<int>(i)) << "thread " << thread;
        }
    }
    // The file holds the captured lines whole, and only those.
    const std::vector<std::string> logged = SplitLines(ReadFile(logFile));
    EXPECT_GE(logged.size(), 200u);
    for (const std::string& line : logged) {
        EXPECT_NE(std::find(output.begin() + 1, output.end() - 1, line), output.end() - 1) << line;
    }
}

}  // namespace
