// Shared pieces of the MFC-lite tests: a fixture that leaves no window, temporary object,
// scripted step or queued message behind, and a journal of what handlers saw. A modal loop
// whose test forgot the step that ends it would wait forever; the watchdog ends the run.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock/test_watchdog.h"
#include "platform/mfc/cwnd.h"
#include "platform/mfc/mfc_testing.h"
#include "platform/ui/ui_test_support.h"

namespace haldor::mfc::testing {

// What handlers saw, in order.
using Log = std::vector<std::string>;

class MfcTest : public haldor::ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ClearModalSteps();
    }
    void TearDown() override {
        EXPECT_EQ(PendingModalSteps(), 0u) << "a scripted step was never run";
        ClearModalSteps();
        CWnd::DeleteTempMap();
        haldor::ui::testing::PumpUntilIdle();
    }

private:
    haldor::testing::Watchdog watchdog_;
};

}  // namespace haldor::mfc::testing
