// Several processes on one registry database: the helper registry_test_child is the other one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/registry_test_fixture.h"
#include "platform/registry/registry_testing.h"

extern char** environ;

namespace registry_testing {
namespace {

constexpr int kLimitMs = 20000;
// What the child's churn command writes.
constexpr std::size_t kChurnValueSize = 64 * 1024;

// The helper as a child process, with its standard output (and, when asked, its standard input)
// on pipes. It inherits the environment, so it uses the test's registry database.
class Child {
public:
    Child(const std::vector<std::string>& arguments, bool withInput) {
        int output[2];
        int input[2] = {-1, -1};
        if (pipe2(output, O_CLOEXEC) != 0 || (withInput && pipe2(input, O_CLOEXEC) != 0)) {
            ADD_FAILURE() << "pipe2 failed";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        if (withInput) {
            posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        }
        std::vector<std::string> all = {HALDOR_REGISTRY_TEST_CHILD};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            ADD_FAILURE() << "cannot start " << argv[0];
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        output_ = output[0];
        if (withInput) {
            close(input[0]);
            input_ = input[1];
        }
    }
    ~Child() {
        if (pid_ > 0) {
            Kill();
        }
        for (int fd : {output_, input_}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next line the child prints, without its line feed; empty at its end or after the
    // time limit.
    std::string ReadLine() {
        std::string line;
        char ch;
        pollfd wait{output_, POLLIN, 0};
        while (poll(&wait, 1, kLimitMs) == 1 && read(output_, &ch, 1) == 1 && ch != '\n') {
            line += ch;
        }
        return line;
    }

    void Start() {
        const char go = 'g';
        EXPECT_EQ(write(input_, &go, 1), 1);
    }

    void Kill() {
        kill(pid_, SIGKILL);
        Wait();
    }

    // The exit code, or -1 when the child did not exit normally (killed, or still running at
    // the time limit).
    int Wait() {
        int status = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLimitMs);
        pid_t done;
        while ((done = waitpid(pid_, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (done == 0) {
            ADD_FAILURE() << "the child is still running";
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
        return done == 0 || !WIFEXITED(status) ? -1 : WEXITSTATUS(status);
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    int input_ = -1;
};

int RunChild(const std::vector<std::string>& arguments, std::string* output = nullptr) {
    Child child(arguments, false);
    const std::string line = child.ReadLine();
    if (output != nullptr) {
        *output = line;
    }
    return child.Wait();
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
        Child writer({"churn", "Churn", "Block"}, false);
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
    Child first({"burst", "Busy", "a", std::to_string(kValuesEach)}, true);
    Child second({"burst", "Busy", "b", std::to_string(kValuesEach)}, true);
    first.Start();
    second.Start();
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

}  // namespace
}  // namespace registry_testing
