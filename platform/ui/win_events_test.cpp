#include <gtest/gtest.h>

#include "platform/base/hresult.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/win_events.h"
#include "platform/ui/window_focus.h"

namespace haldor::ui::testing {
namespace {

using WinEventsTest = UiTest;

struct Delivered {
    DWORD event;
    HWND hwnd;
    bool operator==(const Delivered&) const = default;
};
std::vector<Delivered> delivered;
void RecordEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG, LONG, DWORD, DWORD) {
    delivered.push_back({event, hwnd});
}

constexpr DWORD kOtherProcess = 0x7FFF0001;
const HWND kForeignWindow = reinterpret_cast<HWND>(0x99990010);

TEST_F(WinEventsTest, ForegroundEventsComeThroughTheLoop) {
    delivered.clear();
    HWINEVENTHOOK all = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                        RecordEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(all, nullptr);
    HWND hwnd = CreateRecordingWindow();
    SetForegroundWindow(hwnd);
    EXPECT_TRUE(delivered.empty());  // out of context: not inside the call
    PumpUntilIdle();
    EXPECT_EQ(delivered, (std::vector<Delivered>{{EVENT_SYSTEM_FOREGROUND, hwnd}}));
    EXPECT_TRUE(UnhookWinEvent(all));
    EXPECT_FALSE(UnhookWinEvent(all));
    DestroyWindow(hwnd);
}

TEST_F(WinEventsTest, SkipOwnProcessDeliversOnlyOtherProgramsEvents) {
    delivered.clear();
    HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, RecordEvent, 0, 0, WINEVENT_SKIPOWNPROCESS);
    HWND own = CreateRecordingWindow();
    SetForegroundWindow(own);
    RaiseForeignWinEvent(EVENT_SYSTEM_FOREGROUND, kForeignWindow, kOtherProcess, 42);
    RaiseForeignWinEvent(EVENT_OBJECT_NAMECHANGE, kForeignWindow, kOtherProcess, 42);
    PumpUntilIdle();
    EXPECT_EQ(delivered, (std::vector<Delivered>{{EVENT_SYSTEM_FOREGROUND, kForeignWindow},
                                                 {EVENT_OBJECT_NAMECHANGE, kForeignWindow}}));
    // Unhooked before the loop ran: the queued event is not delivered.
    delivered.clear();
    RaiseForeignWinEvent(EVENT_SYSTEM_FOREGROUND, kForeignWindow, kOtherProcess, 42);
    UnhookWinEvent(hook);
    PumpUntilIdle();
    EXPECT_TRUE(delivered.empty());
    DestroyWindow(own);
}

TEST_F(WinEventsTest, RejectsWhatCannotBeDelivered) {
    struct Case {
        DWORD min, max;
        WINEVENTPROC proc;
        DWORD flags;
    };
    const Case cases[] = {
        {1, 1, nullptr, 0},
        {5, 4, RecordEvent, 0},
        {1, 1, RecordEvent, WINEVENT_INCONTEXT},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(SetWinEventHook(c.min, c.max, nullptr, c.proc, 0, 0, c.flags), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

}  // namespace
}  // namespace haldor::ui::testing
