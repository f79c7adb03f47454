#include "special/conn_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/message_queue.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_functions.h"

namespace conn_window_test {

constexpr UINT kPing = WM_USER + 7;

// A message window whose owner hears its messages.
class PingWindow : public CJXConnWindow {
public:
    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kPing) {
            pings.push_back(wParam);
            return 42;
        }
        return CJXConnWindow::WindowProc(hwnd, message, wParam, lParam);
    }
    std::vector<WPARAM> pings;
};

class ConnWindowTest : public haldor::ui::testing::UiTest {};

// The window's messages reach its owner through the window property; the owner's end destroys
// the window and frees the class name for the next.
TEST_F(ConnWindowTest, TheOwnerHearsItsWindowsMessages) {
    HWND window = nullptr;
    {
        PingWindow owner;
        EXPECT_EQ(owner.Window(), nullptr) << "made without a window";
        ASSERT_EQ(owner.Create(u"HaldorConnWindowTest"), S_OK);
        window = owner.Window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(GetPropW(window, u"_osl_CJXConnWindow_ptr"), static_cast<HANDLE>(&owner));
        EXPECT_EQ(SendMessageW(window, kPing, 5, 0), 42);
        EXPECT_EQ(owner.pings, std::vector<WPARAM>{5});
        EXPECT_EQ(owner.Create(u"HaldorConnWindowTest"), E_UNEXPECTED);
    }
    EXPECT_FALSE(IsWindow(window));
    PingWindow next;
    EXPECT_EQ(next.Create(u"HaldorConnWindowTest"), S_OK) << "the class went with its owner";
    PingWindow taken;
    EXPECT_NE(taken.Create(u"HaldorConnWindowTest"), S_OK) << "the class is in use";
}

}  // namespace conn_window_test
