#include "platform/ui/ui_testing.h"

#include "platform/clock/clock_testing.h"
#include "platform/ui/message_queue.h"

namespace haldor::ui::testing {

std::size_t PumpUntilIdle(std::size_t limit) {
    std::size_t count = 0;
    MSG msg{};
    while (count < limit && PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (msg.message == WM_QUIT) {
            break;
        }
        PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        count++;
    }
    return count;
}

std::size_t AdvanceAndPump(ULONGLONG milliseconds) {
    ManualClock::Advance(milliseconds);
    return PumpUntilIdle();
}

}  // namespace haldor::ui::testing
