#include "app/mta_worker_call.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "platform/clock/clock_test_support.h"
#include "platform/com/com_init.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait.h"

namespace {

using haldor::app::RunOnMultithreadedWorker;
using haldor::app::RunOnMultithreadedWorkerWithin;

TEST(MultithreadedWorkerTest, TheWorkRunsInTheMultithreadedApartmentOfAThreadOfItsOwn) {
    const DWORD caller = GetCurrentThreadId();
    DWORD worker = caller;
    // Entering the other model fails on a thread that is in the multithreaded apartment.
    EXPECT_EQ(RunOnMultithreadedWorker([&] {
                  worker = GetCurrentThreadId();
                  return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
              }),
              RPC_E_CHANGED_MODE);
    EXPECT_NE(worker, caller);
    EXPECT_EQ(RunOnMultithreadedWorkerWithin([] { return S_FALSE; }, 0xFFFFFFFEu), S_FALSE);
}

TEST(MultithreadedWorkerTest, AWorkThatOutlastsItsBoundIsLeftToEndOnItsOwn) {
    haldor::testing::Watchdog watchdog;
    haldor::ManualClock clock;
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto ran = std::make_shared<std::atomic<bool>>(false);
    haldor::testing::WaitingCall<HRESULT> call([&] {
        return RunOnMultithreadedWorkerWithin(
            [release, ran] {
                WaitForSingleObject(release, INFINITE);
                ran->store(true);
                return S_OK;
            },
            1000);
    });
    EXPECT_EQ(call.ResultSteppingTheClock(100), HRESULT_FROM_WIN32(ERROR_TIMEOUT));
    EXPECT_FALSE(ran->load());
    // The abandoned thread still owns its work and ends once it may.
    SetEvent(release);
    EXPECT_TRUE(haldor::testing::WaitUntil([&] { return ran->load(); }));
    CloseHandle(release);
}

}  // namespace
