#include "platform/kernel/named_mutex.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "platform/base/hresult.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/events.h"
#include "platform/kernel/kernel_test_support.h"
#include "platform/kernel/runtime_folder.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait.h"
#include "platform/module/child_process_test_support.h"

namespace {

using haldor::testing::kRealTimeLimitMs;
using haldor::testing::WaitUntil;

// Runs `f` on another thread and answers its result.
template <class F>
auto OnOtherThread(F f) {
    decltype(f()) result{};
    std::thread([&] { result = f(); }).join();
    return result;
}

// The helper program (mutex_holder_main.cpp) as a second process holding a named mutex.
class HolderProcess {
public:
    explicit HolderProcess(const std::string& name) : child_({HALDOR_MUTEX_HOLDER_PATH, name}) {
        EXPECT_TRUE(child_.started()) << child_.why();
    }

    // The last error of the holder's CreateMutexW; nothing when it did not answer in time.
    std::optional<DWORD> CreateResult() {
        const std::string line = child_.ReadLine();
        if (line.empty()) {
            return std::nullopt;
        }
        return static_cast<DWORD>(std::stoul(line));
    }

    void Kill() { child_.Kill(); }

private:
    haldor::testing::ChildProcess child_;
};

TEST(MutexTest, TheOwnerReentersOthersWaitAndOnlyTheOwnerReleases) {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // second level
    EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(mutex, 0); }), WAIT_TIMEOUT);

    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(mutex, 0); }), WAIT_TIMEOUT)
        << "one level is still owned";
    EXPECT_TRUE(ReleaseMutex(mutex));
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);

    EXPECT_EQ(OnOtherThread([&] {
                  DWORD taken = WaitForSingleObject(mutex, 0);
                  ReleaseMutex(mutex);
                  return taken;
              }),
              WAIT_OBJECT_0);
    CloseHandle(mutex);
}

TEST(MutexTest, ANonOwnerCannotRelease) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
    EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(mutex, 0); }), WAIT_OBJECT_0);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_FALSE(ReleaseMutex(event));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(event);
    CloseHandle(mutex);
}

TEST(MutexTest, AMutexLeftOwnedByAnEndedThreadIsAbandonedToTheNextWaiter) {
    haldor::testing::Watchdog watchdog;
    // A thread of CreateThread and a plain std::thread end through different paths.
    HANDLE byCreateThread = CreateMutexW(nullptr, FALSE, nullptr);
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID mutex) -> DWORD { return WaitForSingleObject(static_cast<HANDLE>(mutex), 0); },
        byCreateThread, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, kRealTimeLimitMs), WAIT_OBJECT_0);
    DWORD taken = WAIT_FAILED;
    GetExitCodeThread(thread, &taken);
    ASSERT_EQ(taken, WAIT_OBJECT_0);
    // Given up before the thread's handle was signalled.
    EXPECT_EQ(WaitForSingleObject(byCreateThread, 0), WAIT_ABANDONED_0);
    EXPECT_EQ(WaitForSingleObject(byCreateThread, 0), WAIT_OBJECT_0) << "abandoned only once";

    HANDLE byStdThread = CreateMutexW(nullptr, FALSE, nullptr);
    ASSERT_EQ(OnOtherThread([&] { return WaitForSingleObject(byStdThread, 0); }), WAIT_OBJECT_0);
    HANDLE both[] = {byCreateThread, byStdThread};
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_ABANDONED_0 + 1);

    CloseHandle(thread);
    CloseHandle(byCreateThread);
    CloseHandle(byStdThread);
}

TEST(MutexTest, WaitAllGivesBackWhatItTookWhenTheMutexIsOwnedElsewhere) {
    haldor::testing::Watchdog watchdog;
    HANDLE event = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
    HANDLE ownerReleases = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE ownerHasIt = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread owner([&] {
        WaitForSingleObject(mutex, 0);
        SetEvent(ownerHasIt);
        WaitForSingleObject(ownerReleases, kRealTimeLimitMs);
        ReleaseMutex(mutex);
    });
    ASSERT_EQ(WaitForSingleObject(ownerHasIt, kRealTimeLimitMs), WAIT_OBJECT_0);

    HANDLE handles[] = {event, mutex};
    EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 0), WAIT_TIMEOUT);
    SetEvent(ownerReleases);
    EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, kRealTimeLimitMs), WAIT_OBJECT_0)
        << "the event was given back, so both can be taken once the owner lets go";
    EXPECT_TRUE(ReleaseMutex(mutex));
    owner.join();
    for (HANDLE h : {event, mutex, ownerReleases, ownerHasIt}) {
        CloseHandle(h);
    }
}

TEST(NamedMutexTest, ASecondCreateInThisProcessGivesTheSameMutex) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    HANDLE first = CreateMutexW(nullptr, TRUE, u"Haldor-1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    HANDLE second = OnOtherThread([] { return CreateMutexW(nullptr, TRUE, u"Haldor-1"); });
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(OnOtherThread([] {
                  CloseHandle(CreateMutexW(nullptr, TRUE, u"Haldor-1"));
                  return GetLastError();
              }),
              ERROR_ALREADY_EXISTS);
    // Initial ownership was not granted to the other thread: this one still owns it.
    EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(second, 0); }), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(first));
    EXPECT_TRUE(ReleaseMutex(second));
    CloseHandle(first);
    CloseHandle(second);
}

TEST(NamedMutexTest, TheLockFileIsPrivateToTheUser) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, u"Global\\private");
    ASSERT_NE(mutex, nullptr);
    const std::string path = haldor::kernel::RuntimeFolderPath() + "/" +
                             haldor::kernel::ObjectFileName("mutex", u"Global\\private");
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0) << path;
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    CloseHandle(mutex);
}

// Names used once do not pile up: the file goes with the last handle of the last process, and
// not before, since another process holding the name shares it through that file.
TEST(NamedMutexTest, TheLockFileGoesWithTheLastHandle) {
    const std::string path = haldor::kernel::RuntimeFolderPath() + "/" +
                             haldor::kernel::ObjectFileName("mutex", u"used-once");
    struct stat st {};
    HANDLE mutex = CreateMutexW(nullptr, TRUE, u"used-once");
    ASSERT_NE(mutex, nullptr);
    HANDLE second = CreateMutexW(nullptr, FALSE, u"used-once");
    ASSERT_TRUE(ReleaseMutex(mutex));
    ASSERT_TRUE(CloseHandle(mutex));
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << "still open here";
    {
        HolderProcess other("used-once");
        EXPECT_EQ(other.CreateResult(), ERROR_ALREADY_EXISTS);
        ASSERT_TRUE(CloseHandle(second));
        EXPECT_EQ(lstat(path.c_str(), &st), 0) << "still open in the other process";
    }
    // The other process ended; the next one to open the name and close it removes the file,
    // and a mutex of the name made afterwards is a new one.
    HANDLE again = CreateMutexW(nullptr, TRUE, u"used-once");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    ASSERT_TRUE(ReleaseMutex(again));
    ASSERT_TRUE(CloseHandle(again));
    EXPECT_NE(lstat(path.c_str(), &st), 0);
}

TEST(NamedMutexTest, AnUnsafeRuntimeFolderFailsTheCreate) {
    auto runtime = haldor::kernel::testing::NewTestFolder();
    std::filesystem::create_directory(runtime / "haldor");
    chmod((runtime / "haldor").c_str(), 0755);
    haldor::kernel::testing::ScopedEnvironmentVariable xdg("XDG_RUNTIME_DIR", runtime.string());
    ::testing::internal::CaptureStderr();
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(CreateMutexW(nullptr, TRUE, u"refused"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    ::testing::internal::GetCapturedStderr();
}

TEST(NamedMutexTest, AnotherProcessSeesTheNameUntilTheLastHandleCloses) {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, u"instance");
    ASSERT_NE(mutex, nullptr);
    {
        HolderProcess other("instance");
        EXPECT_EQ(other.CreateResult(), ERROR_ALREADY_EXISTS);
    }
    ASSERT_TRUE(ReleaseMutex(mutex));
    {
        HolderProcess other("instance");
        EXPECT_EQ(other.CreateResult(), ERROR_ALREADY_EXISTS) << "released but still open here";
    }
    ASSERT_TRUE(CloseHandle(mutex));
    HolderProcess other("instance");
    EXPECT_EQ(other.CreateResult(), ERROR_SUCCESS);
}

TEST(NamedMutexTest, ProcessesShareItInARuntimeFolderWithALongPath) {
    const auto xdg = haldor::kernel::testing::NewTestFolderOfLength(150 - 7);
    haldor::kernel::testing::ScopedEnvironmentVariable variable("XDG_RUNTIME_DIR", xdg.string());
    ASSERT_EQ(haldor::kernel::RuntimeFolderPath().size(), 150u);

    HANDLE mutex = CreateMutexW(nullptr, TRUE, u"long-folder");
    ASSERT_NE(mutex, nullptr) << GetLastError();
    {
        HolderProcess other("long-folder");
        EXPECT_EQ(other.CreateResult(), ERROR_ALREADY_EXISTS);
    }
    ASSERT_TRUE(ReleaseMutex(mutex));
    ASSERT_TRUE(CloseHandle(mutex));
    HolderProcess other("long-folder");
    EXPECT_EQ(other.CreateResult(), ERROR_SUCCESS);
}

TEST(NamedMutexTest, AHolderThatIsKilledAbandonsTheMutexToAWaiterInThisProcess) {
    haldor::testing::Watchdog watchdog;
    HolderProcess holder("killed-holder");
    ASSERT_EQ(holder.CreateResult(), ERROR_SUCCESS);

    HANDLE mutex = CreateMutexW(nullptr, TRUE, u"killed-holder");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT) << "initial ownership not granted";

    DWORD result = WAIT_FAILED;
    std::thread waiter([&] {
        result = WaitForSingleObject(mutex, kRealTimeLimitMs);
        if (result == WAIT_ABANDONED_0) {
            ReleaseMutex(mutex);
        }
    });
    ASSERT_TRUE(WaitUntil([] { return haldor::ManualClock::TimedWaitCount() == 1; }));
    holder.Kill();
    waiter.join();
    EXPECT_EQ(result, WAIT_ABANDONED_0);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0) << "released cleanly by the waiter";
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

}  // namespace
