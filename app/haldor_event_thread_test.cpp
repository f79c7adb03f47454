#include "app/haldor_event_thread.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/main_dialog.h"
#include "app/main_dialog_messages.h"
#include "app/main_dialog_test_support.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_functions.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

namespace {

using haldor::ManualClock;
using haldor::testing::StepTheWaitsBy;
using haldor::testing::StepTheWaitsUntil;

// A preview window that notes, as its view goes, whether the dialog's meter thread still runs.
class MeterWitness : public CVideoDlg {
public:
    MeterWitness(CHaldorDlg* owner, CHaldorView* view, bool& meterRan)
        : CVideoDlg(owner, view), m_meterRan(meterRan) {}
    ~MeterWitness() override { m_meterRan = m_owner->m_meterEventThread.IsRunning(); }

private:
    bool& m_meterRan;
};

constexpr UINT kMeterMessage = main_dialog_message::kMeterEvent;
// The thread's wait between two messages while the event stays set.
constexpr ULONGLONG kRepeatMs = 50;

class HaldorEventThreadTest : public MainDialogTest {
protected:
    void SetUp() override {
        MainDialogTest::SetUp();
        ASSERT_NE(watched, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        DestroyWindow(window);
        CloseHandle(watched);
        MainDialogTest::TearDown();
    }

    void Follow(CHaldorEventThread& thread) {
        thread.m_watchedEvent = watched;
        thread.m_window = window;
        thread.m_message = kMeterMessage;
        thread.m_wParam = 7;
        thread.m_lParam = 9;
    }

    // Takes the meter messages waiting for the window.
    int Take() {
        int count = 0;
        MSG msg;
        while (PeekMessageW(&msg, window, kMeterMessage, kMeterMessage, PM_REMOVE)) {
            EXPECT_EQ(msg.wParam, 7u);
            EXPECT_EQ(msg.lParam, 9);
            ++count;
        }
        return count;
    }

    ManualClock clock{1000};
    HANDLE watched = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND window = haldor::ui::testing::CreateRecordingWindow();
};

TEST_F(HaldorEventThreadTest, StoppingAThreadNeverStartedReturnsAtOnce) {
    CHaldorEventThread thread;
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
}

TEST_F(HaldorEventThreadTest, AnEventLeftSignalledIsPostedAgainEvery50Ms) {
    CHaldorEventThread thread;
    Follow(thread);
    ASSERT_TRUE(thread.Start());
    SetEvent(watched);
    int posted = 0;
    ASSERT_TRUE(haldor::testing::WaitUntil([&] { return (posted += Take()) == 1; }));
    const ULONGLONG firstPosted = GetTickCount64();
    // The clock moves 50 ms each time the thread waits on it: one message a step.
    ASSERT_TRUE(StepTheWaitsUntil([&] { return (posted += Take()) == 3; }, kRepeatMs));
    EXPECT_EQ(GetTickCount64() - firstPosted, 2 * kRepeatMs);
    // Reset: after the next 50 ms the thread goes back to waiting for the event, and a second
    // and a half more of the clock posts nothing.
    ResetEvent(watched);
    ASSERT_TRUE(StepTheWaitsBy(kRepeatMs + 1500, kRepeatMs));
    EXPECT_EQ(Take(), 0);
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
}

// A pulse is posted once; the thread then goes back to waiting for the event, and the clock
// moving on posts nothing more.
TEST_F(HaldorEventThreadTest, AnEventSignalledOnceIsPostedOnce) {
    CHaldorEventThread thread;
    Follow(thread);
    ASSERT_TRUE(thread.Start());
    SetEvent(watched);
    ASSERT_TRUE(haldor::testing::WaitUntil([&] { return Take() == 1; }));
    ResetEvent(watched);
    ASSERT_TRUE(StepTheWaitsBy(kRepeatMs + 1500, kRepeatMs));
    EXPECT_EQ(Take(), 0);
    // Still watching: the next pulse is posted again.
    SetEvent(watched);
    EXPECT_TRUE(haldor::testing::WaitUntil([&] { return Take() == 1; }));
    thread.Stop();
}

// The clock never moves: Stop ends the thread inside its idle wait, not by its time-out.
TEST_F(HaldorEventThreadTest, StopEndsTheThreadDuringItsWait) {
    CHaldorEventThread thread;
    Follow(thread);
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(haldor::testing::WaitUntil([] { return ManualClock::PendingWaitCount() > 0; }));
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(Take(), 0);
    // A stopped thread starts again.
    ASSERT_TRUE(thread.Start());
    SetEvent(watched);
    EXPECT_TRUE(haldor::testing::WaitUntil([&] { return Take() == 1; }));
    thread.Stop();
}

TEST_F(HaldorEventThreadTest, AnUnknownCommandIsAnsweredAndTheThreadGoesOn) {
    CHaldorEventThread thread;
    Follow(thread);
    ASSERT_TRUE(thread.Start());
    EXPECT_EQ(thread.CallCommand(5), E_NOTIMPL);
    EXPECT_TRUE(thread.IsRunning());
    SetEvent(watched);
    EXPECT_TRUE(haldor::testing::WaitUntil([&] { return Take() == 1; }));
    thread.Stop();
}

// A watched handle that no longer names an event makes its waits fail: the thread stops looking
// at it, and still ends when asked.
TEST_F(HaldorEventThreadTest, AWatchedHandleThatFailsIsDroppedAndTheThreadStillStops) {
    CHaldorEventThread thread;
    Follow(thread);
    HANDLE gone = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    CloseHandle(gone);
    thread.m_watchedEvent = gone;
    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(haldor::testing::WaitUntil([] { return ManualClock::PendingWaitCount() > 0; }));
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(Take(), 0);
}

// The meter thread posts into the dialog's window for as long as the meter graph keeps its event
// set; deleting the dialog then ends the thread before its members go, and nothing is posted
// after.
TEST_F(HaldorEventThreadTest, DeletingTheDialogEndsABusyMeterThread) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    ASSERT_EQ(result, kUntouched);
    bool meterRanWhenTheViewWent = true;
    CHaldorView& view = *dialog->m_views[0];
    view.m_videoDlg = std::make_unique<MeterWitness>(dialog.get(), &view, meterRanWhenTheViewWent);
    Follow(dialog->m_meterEventThread);
    ASSERT_TRUE(dialog->m_meterEventThread.Start());
    SetEvent(watched);
    ASSERT_TRUE(haldor::testing::WaitUntil([&] { return Take() == 1; }));

    dialog.reset();
    EXPECT_FALSE(meterRanWhenTheViewWent);
    ManualClock::Advance(1000);
    EXPECT_EQ(Take(), 0);
}

}  // namespace
