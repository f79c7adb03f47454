// Several processes on one registry database: the helper registry_test_child is the other one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/module/child_process_test_support.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_test_fixture.h"
#include "platform/registry/registry_testing.h"
#include "platform/text/convert.h"

namespace registry_testing {
namespace {

using haldor::testing::ChildProcess;
using haldor::testing::WaitUntil;

// How long a call waits for another process's write.
constexpr ULONGLONG kDatabaseLockDeadlineMs = 10000;

std::vector<BYTE> TerminatedTextBytes(std::u16string_view text) {
    std::vector<BYTE> bytes((text.size() + 1) * sizeof(char16_t), 0);
    std::memcpy(bytes.data(), text.data(), text.size() * sizeof(char16_t));
    return bytes;
}

// What the child's churn command writes.
constexpr std::size_t kChurnValueSize = 64 * 1024;

// The helper registry_test_child with these arguments. It inherits the environment, so it uses
// the test's registry database.
std::vector<std::string> ChildCommand(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), HALDOR_REGISTRY_TEST_CHILD);
    return arguments;
}

// Runs the helper to its end: its exit code, and the first line it printed.
int RunChild(const std::vector<std::string>& arguments, std::string* output = nullptr) {
    const haldor::testing::ProgramResult result =
        haldor::testing::RunProgram(ChildCommand(arguments));
    if (output != nullptr) {
        *output = result.output.substr(0, result.output.find('\n'));
    }
    return result.exitCode;
}

class RegistryProcessTest : public RegistryTest {};

TEST_F(RegistryProcessTest, ValuesWrittenByOneProcessAreReadByAnother) {
    ASSERT_EQ(RunChild({"set", "Shared", "Greeting", "hello"}), 0);
    UniqueKey key(CreateKey(HKEY_CURRENT_USER, u"Shared"));
    std::vector<BYTE> data;
    DWORD type = 0;
    ASSERT_EQ(GetBytes(key.get(), u"greeting", &type, &data), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(data.data())), u"hello");

    ASSERT_EQ(SetText(key.get(), u"Reply", u"from the parent"), ERROR_SUCCESS);
    std::string printed;
    EXPECT_EQ(RunChild({"get", "shared", "REPLY"}, &printed), 0);
    EXPECT_EQ(printed, "from the parent");
    EXPECT_EQ(RunChild({"get", "Shared", "Missing"}), 2);
}

TEST_F(RegistryProcessTest, AProcessKilledMidWriteLeavesAWholeValue) {
    UniqueKey key(CreateKey(HKEY_CURRENT_USER, u"Churn"));
    for (int round = 0; round < 5; ++round) {
        ChildProcess writer(ChildCommand({"churn", "Churn", "Block"}));
        ASSERT_EQ(writer.ReadLine(), "ready");
        // Different moments in the write loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + 7 * round));
        writer.Kill();

        std::vector<BYTE> data;
        DWORD type = 0;
        ASSERT_EQ(GetBytes(key.get(), u"Block", &type, &data), ERROR_SUCCESS);
        EXPECT_EQ(type, REG_BINARY);
        ASSERT_EQ(data.size(), kChurnValueSize);
        EXPECT_EQ(std::count(data.begin(), data.end(), data.front()),
                  static_cast<std::ptrdiff_t>(data.size()))
            << "a value from two writes, round " << round;
    }
    // A new process finds the file sound.
    ReopenDatabase();
    UniqueKey again(CreateKey(HKEY_CURRENT_USER, u"Churn"));
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(again.get(), u"Block", nullptr, nullptr, nullptr, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(size, kChurnValueSize);
    EXPECT_FALSE(std::filesystem::exists(home() / "registry.db.corrupt-1"));
}

TEST_F(RegistryProcessTest, TwoProcessesWritingAtOnceBothSucceed) {
    constexpr int kValuesEach = 300;
    ChildProcess first(ChildCommand({"burst", "Busy", "a", std::to_string(kValuesEach)}),
                       {.withInput = true});
    ChildProcess second(ChildCommand({"burst", "Busy", "b", std::to_string(kValuesEach)}),
                        {.withInput = true});
    // Both start together.
    EXPECT_TRUE(first.Write("g"));
    EXPECT_TRUE(second.Write("g"));
    // This process writes meanwhile as well.
    UniqueKey key(CreateKey(HKEY_CURRENT_USER, u"Busy"));
    for (DWORD i = 0; i < kValuesEach; ++i) {
        ASSERT_EQ(SetBytes(key.get(), (u"c" + std::u16string(1, u'0' + i % 10)).c_str(), REG_DWORD,
                           std::vector<BYTE>(4, static_cast<BYTE>(i))),
                  ERROR_SUCCESS);
    }
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(second.Wait(), 0);

    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               &values, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, 2u * kValuesEach + 10);
    const struct {
        const WCHAR* name;
        DWORD expected;
    } samples[] = {{u"a0", 0}, {u"a299", 299}, {u"b0", 0}, {u"b299", 299}};
    for (const auto& sample : samples) {
        std::vector<BYTE> data;
        DWORD type = 0;
        ASSERT_EQ(GetBytes(key.get(), sample.name, &type, &data), ERROR_SUCCESS);
        ASSERT_EQ(data.size(), sizeof(DWORD));
        DWORD number = 0;
        std::memcpy(&number, data.data(), sizeof number);
        EXPECT_EQ(number, sample.expected);
    }
}

// While another process holds the database's write lock, a write here waits for it, up to a
// deadline on the platform clock, without keeping the other threads of this process out.
TEST_F(RegistryProcessTest, AWriteWaitsForAnotherProcessUntilItsDeadlineAndBlocksNoThread) {
    UniqueKey key(CreateKey(HKEY_CURRENT_USER, u"Locked"));
    ASSERT_EQ(SetText(key.get(), u"v", u"before"), ERROR_SUCCESS);
    ChildProcess holder(ChildCommand({"lock", "Locked", "unused"}), {.withInput = true});
    ASSERT_EQ(holder.ReadLine(), "locked");

    haldor::ManualClock clock;
    LSTATUS written = ERROR_SUCCESS;
    std::thread writer([&] { written = SetText(key.get(), u"v", u"during"); });
    // Time stands still until the test moves it, so the writer stays in its pause meanwhile.
    EXPECT_TRUE(haldor::testing::WaitForTimedWaits(1));
    std::vector<BYTE> data;
    DWORD type = 0;
    EXPECT_EQ(GetBytes(key.get(), u"v", &type, &data), ERROR_SUCCESS);
    EXPECT_EQ(data, TerminatedTextBytes(u"before"));
    UniqueKey opened;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Locked", 0, KEY_READ, opened.out()),
              ERROR_SUCCESS);

    haldor::ManualClock::Advance(kDatabaseLockDeadlineMs);
    writer.join();
    EXPECT_EQ(written, ERROR_REGISTRY_IO_FAILED);

    holder.CloseInput();
    EXPECT_EQ(holder.Wait(), 0);
    EXPECT_EQ(SetText(key.get(), u"v", u"after"), ERROR_SUCCESS);
    ASSERT_EQ(GetBytes(key.get(), u"v", &type, &data), ERROR_SUCCESS);
    EXPECT_EQ(data, TerminatedTextBytes(u"after"));
}

// A process that has the database open notices when another one finds the file damaged and
// moves it aside, and goes on with the new file instead of the old one.
TEST_F(RegistryProcessTest, ADatabaseThatAnotherProcessMovedAsideIsLeftForTheNewOne) {
    {
        UniqueKey key(CreateKey(HKEY_CURRENT_USER, u"Software\\Kept"));
        for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
            ASSERT_EQ(
                SetText(key.get(), std::u16string(1, letter).c_str(), std::u16string(400, letter)),
                ERROR_SUCCESS);
        }
    }
    ReopenDatabase();
    // Opens the file alone, with no log, and checks it: this connection has read all of it.
    UniqueKey kept(CreateKey(HKEY_CURRENT_USER, u"Software\\Kept"));
    const std::filesystem::path file = home() / "registry.db";
    {
        std::fstream damage(file, std::ios::binary | std::ios::in | std::ios::out);
        damage.seekp(4096);
        damage << std::string(4096, '\xFF');
    }

    const haldor::testing::ProgramResult recovery = haldor::testing::RunProgram(
        ChildCommand({"set", "Shared", "Greeting", "hello"}), {.mergeStandardError = true});
    ASSERT_EQ(recovery.exitCode, 0) << recovery.output;
    EXPECT_NE(recovery.output.find("kept as " + file.string() + ".corrupt-1"), std::string::npos)
        << recovery.output;

    // Keys found in the old file went with it; the roots lead into the new one.
    EXPECT_EQ(SetText(kept.get(), u"Z", u"lost"), ERROR_KEY_DELETED);
    UniqueKey gone;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, gone.out()),
              ERROR_FILE_NOT_FOUND);
    std::vector<BYTE> data;
    DWORD type = 0;
    UniqueKey shared(CreateKey(HKEY_CURRENT_USER, u"Shared"));
    ASSERT_EQ(GetBytes(shared.get(), u"Greeting", &type, &data), ERROR_SUCCESS);
    EXPECT_EQ(data, TerminatedTextBytes(u"hello"));
    ASSERT_EQ(SetText(shared.get(), u"Reply", u"from the parent"), ERROR_SUCCESS);
    std::string printed;
    EXPECT_EQ(RunChild({"get", "Shared", "Reply"}, &printed), 0);
    EXPECT_EQ(printed, "from the parent");
}

// A walk by index keeps its place between steps only while nothing changes: entries that
// another process or this one adds before that place move the later ones up.
TEST_F(RegistryProcessTest, AWalkByIndexSeesEntriesAddedBetweenItsSteps) {
    UniqueKey walked(CreateKey(HKEY_CURRENT_USER, u"Walk"));
    for (const char16_t* name : {u"B", u"D", u"F"}) {
        UniqueKey(CreateKey(walked.get(), name));
    }
    auto subkeyAt = [&](DWORD index) {
        WCHAR name[16];
        DWORD length = std::size(name);
        const LSTATUS error =
            RegEnumKeyExW(walked.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        return error == ERROR_SUCCESS ? std::u16string(name, length)
                                      : u"error " + Utf8ToUtf16(std::to_string(error));
    };
    EXPECT_EQ(subkeyAt(0), u"B");
    EXPECT_EQ(subkeyAt(1), u"D");
    UniqueKey(CreateKey(walked.get(), u"C"));
    EXPECT_EQ(subkeyAt(2), u"D");
    ASSERT_EQ(RunChild({"set", "Walk\\A", "n", "v"}), 0);
    EXPECT_EQ(subkeyAt(3), u"D");
    EXPECT_EQ(subkeyAt(4), u"F");
    EXPECT_EQ(subkeyAt(5), u"error 259");

    // Values enumerate in the order they were made; one removed before the place moves the
    // later ones down.
    for (const char16_t* name : {u"v1", u"v2", u"v3"}) {
        ASSERT_EQ(SetText(walked.get(), name, u"x"), ERROR_SUCCESS);
    }
    auto valueAt = [&](DWORD index) {
        WCHAR name[16];
        DWORD length = std::size(name);
        const LSTATUS error =
            RegEnumValueW(walked.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        return error == ERROR_SUCCESS ? std::u16string(name, length)
                                      : u"error " + Utf8ToUtf16(std::to_string(error));
    };
    EXPECT_EQ(valueAt(0), u"v1");
    EXPECT_EQ(valueAt(1), u"v2");
    ASSERT_EQ(RegDeleteValueW(walked.get(), u"v1"), ERROR_SUCCESS);
    EXPECT_EQ(valueAt(1), u"v3");
}

}  // namespace
}  // namespace registry_testing
