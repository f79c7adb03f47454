#include <gtest/gtest.h>

#include <string>

#include "control/automation/haldor_proxy.h"
#include "control/automation/haldor_proxy_test_support.h"
#include "dialogs/container_dlg.h"
#include "platform/ui/window_functions.h"

namespace {

using haldor::testing::AutomationObjectTest;
using haldor::testing::NotingProxy;

class WindowCallsTest : public AutomationObjectTest {
protected:
    void SetUp() override {
        AutomationObjectTest::SetUp();
        ASSERT_TRUE(parent_.CreateEmpty());
        ASSERT_TRUE(window_.CreateEmpty());
    }
    void TearDown() override {
        window_.DestroyWindow();
        parent_.DestroyWindow();
        AutomationObjectTest::TearDown();
    }

    static std::u16string Number(HWND window) {
        const std::string digits = std::to_string(reinterpret_cast<UINT_PTR>(window));
        return std::u16string(digits.begin(), digits.end());
    }
    RECT Rect() const {
        RECT rect{};
        GetWindowRect(window_.m_hWnd, &rect);
        return rect;
    }

    CContainerDlg parent_;
    CContainerDlg window_;
};

// The window operations take decimal handles and coordinates, in any letter case of their name,
// and need no dialog.
TEST_F(WindowCallsTest, WindowsArePlacedAndReparentedWithoutADialog) {
    ComPtr<NotingProxy> proxy = MakeProxy();
    const std::u16string window = Number(window_.m_hWnd);
    const RECT before = Rect();

    ASSERT_EQ(Call(*proxy, u"winapi:SetPos", (window + u",10,20").c_str()), S_OK);
    RECT moved = Rect();
    EXPECT_EQ(moved.left, 10);
    EXPECT_EQ(moved.top, 20);
    EXPECT_EQ(moved.right - moved.left, before.right - before.left);

    ASSERT_EQ(Call(*proxy, u"WINAPI:setsize", (window + u",300,-5").c_str()), S_OK);
    RECT sized = Rect();
    EXPECT_EQ(sized.left, 10);
    EXPECT_EQ(sized.right - sized.left, 300);

    // Only a child window changes parent, as the hosted dialog inside its container is one.
    const HWND child = CreateWindowExW(0, u"#32770", u"", WS_CHILD, 0, 0, 10, 10, window_.m_hWnd,
                                       nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(
        Call(*proxy, u"winapi:setparent", (Number(child) + u"," + Number(parent_.m_hWnd)).c_str()),
        S_OK);
    EXPECT_EQ(GetParent(child), parent_.m_hWnd);
    EXPECT_EQ(proxy->Dialog(), nullptr);
}

// Arguments that do not read as the operation's fields change nothing.
TEST_F(WindowCallsTest, ArgumentsThatDoNotReadAreRefused) {
    ComPtr<NotingProxy> proxy = MakeProxy();
    const std::u16string window = Number(window_.m_hWnd);
    const RECT before = Rect();
    struct Case {
        const char16_t* name;
        std::u16string arguments;
    };
    const Case cases[] = {
        {u"winapi:setpos", window + u",10"},               // no y
        {u"winapi:setpos", u",10,20"},                     // empty window
        {u"winapi:setpos", window + u",,20"},              // empty x
        {u"winapi:setpos", window + u",10,"},              // empty y
        {u"winapi:setpos", window + u",1x,20"},            // not a number
        {u"winapi:setpos", window + u",10,20,30"},         // a field too many
        {u"winapi:setsize", window + u",99999999999,20"},  // beyond 32 bits
        {u"winapi:setsize", u""},
        {u"winapi:setparent", window},
        {u"winapi:setparent", u"-1," + window},
        {u"winapi:setparent", u"," + window},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(Call(*proxy, c.name, c.arguments.c_str()), E_INVALIDARG);
    }
    EXPECT_EQ(Call(*proxy, u"winapi:setpos", nullptr), E_INVALIDARG);
    // Arguments are outside input: a huge text is read once and refused.
    const std::u16string huge = window + u"," + std::u16string(1 << 20, u'1') + u",2";
    EXPECT_EQ(Call(*proxy, u"winapi:setpos", huge.c_str()), E_INVALIDARG);
    const std::u16string commas(1 << 20, u',');
    EXPECT_EQ(Call(*proxy, u"winapi:setsize", (window + commas).c_str()), E_INVALIDARG);
    const RECT after = Rect();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(GetParent(window_.m_hWnd), nullptr);
}

}  // namespace
