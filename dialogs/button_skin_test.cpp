#include "dialogs/button_skin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/dialogs_test_support.h"
#include "platform/controls/controls_testing.h"
#include "platform/mfc/mfc_test_support.h"
#include "platform/mfc/tool_tip_ctrl.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/ui_testing.h"

namespace {

using dialogs_testing::Heard;
using dialogs_testing::RecordingParent;
using haldor::mfc::testing::MfcTest;

constexpr UINT kButtonId = 1067;

// The owner's view of the button: what it was told, in order.
class OwnerCallback : public IButtonSkinMouseHoverLeave {
public:
    void OnButtonHover(int id, HWND) override { log.push_back("hover " + std::to_string(id)); }
    void OnButtonLeave(int id, HWND) override { log.push_back("leave " + std::to_string(id)); }
    void OnButtonMouseMessage(int, HWND, UINT message, WPARAM, LPARAM) override {
        mouseMessages.push_back(message);
    }
    void OnButtonKeyMessage(int, HWND, UINT message, WPARAM, LPARAM) override {
        keyMessages.push_back(message);
    }
    std::vector<std::string> log;
    std::vector<UINT> mouseMessages;
    std::vector<UINT> keyMessages;
};

class ButtonSkinTest : public MfcTest {
protected:
    void SetUp() override {
        MfcTest::SetUp();
        ASSERT_TRUE(parent.Make());
    }
    void Make(DWORD type) {
        ASSERT_TRUE(button.Create(u"M", WS_CHILD | WS_VISIBLE | BS_PUSHLIKE | type,
                                  RECT{20, 30, 60, 50}, &parent, kButtonId));
    }
    void Click() {
        button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
        button.SendMessage(WM_LBUTTONUP, 0, 0);
    }
    std::vector<Heard> Clicks() const {
        std::vector<Heard> clicks;
        for (const Heard& heard : parent.Of(WM_COMMAND)) {
            if (HIWORD(heard.wParam) == BN_CLICKED) {
                clicks.push_back(heard);
            }
        }
        return clicks;
    }

    RecordingParent parent;
    CButtonSkin button;
};

TEST_F(ButtonSkinTest, TheButtonTypeDecidesTheCheckBehaviourAndTheButtonDrawsItself) {
    struct Case {
        DWORD type;
        int checkMode;
        int autoToggle;
    };
    const Case cases[] = {
        {BS_AUTOCHECKBOX, 1, 1},
        {BS_CHECKBOX, 1, 0},
        {BS_PUSHBUTTON | BS_FLAT, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CButtonSkin skinned;
        ASSERT_TRUE(skinned.Create(u"x", WS_CHILD | c.type, RECT{0, 0, 10, 10}, &parent, 7));
        EXPECT_EQ(skinned.m_checkMode, c.checkMode);
        EXPECT_EQ(skinned.m_autoToggle, c.autoToggle);
        EXPECT_EQ(skinned.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
        // The look's own bits stay.
        EXPECT_EQ(skinned.GetStyle() & BS_FLAT, c.type & BS_FLAT);
    }
}

// The parent's click handler already reads the toggled state.
TEST_F(ButtonSkinTest, AnAutoCheckButtonTogglesBeforeItsParentHearsTheClick) {
    struct Case {
        DWORD type;
        int initial;
        std::vector<int> afterEachClick;
    };
    const Case cases[] = {
        {BS_AUTOCHECKBOX, 0, {1, 0, 1}}, {BS_AUTOCHECKBOX, 2, {1, 0}}, {BS_CHECKBOX, 0, {0, 0}},
        {BS_CHECKBOX, 1, {1}},           {BS_PUSHBUTTON, 0, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " from " << c.initial);
        parent.heard.clear();
        if (button.m_hWnd != nullptr) {
            button.DestroyWindow();
        }
        Make(c.type);
        button.SetCheckState(c.initial, FALSE);
        std::vector<int> seen;
        for (std::size_t k = 0; k < c.afterEachClick.size(); ++k) {
            Click();
        }
        for (const Heard& heard : Clicks()) {
            EXPECT_EQ(LOWORD(heard.wParam), kButtonId);
            seen.push_back(heard.checkState);
        }
        EXPECT_EQ(seen, c.afterEachClick);
        EXPECT_EQ(button.GetCheckState(), c.afterEachClick.back());
    }
}

// The state is the button's own: the alternate state 2 survives, which a plain button's check
// would not keep.
TEST_F(ButtonSkinTest, CheckMessagesReadAndWriteTheButtonsOwnState) {
    Make(BS_AUTOCHECKBOX);
    EXPECT_EQ(button.SendMessage(BM_SETCHECK, 2), 0);
    EXPECT_EQ(button.GetCheckState(), 2);
    EXPECT_EQ(button.SendMessage(BM_GETCHECK), 2);
    button.SetCheckState(1, TRUE);
    EXPECT_EQ(button.GetCheck(), 1);
}

// Without KeepDoubleClicks a quick second click is a second press; the owner still hears the
// double click as it came.
TEST_F(ButtonSkinTest, ADoubleClickIsTwoClicksUnlessTheButtonKeepsDoubleClicks) {
    for (const int keep : {0, 1}) {
        SCOPED_TRACE(keep);
        parent.heard.clear();
        if (button.m_hWnd != nullptr) {
            button.DestroyWindow();
        }
        Make(BS_AUTOCHECKBOX);
        OwnerCallback owner;
        button.m_hoverCallback = &owner;
        button.m_keepDoubleClicks = keep;
        Click();
        button.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
        button.SendMessage(WM_LBUTTONUP, 0, 0);

        std::size_t doubleClicks = 0;
        for (const Heard& heard : parent.Of(WM_COMMAND)) {
            doubleClicks += HIWORD(heard.wParam) == BN_DOUBLECLICKED ? 1 : 0;
        }
        EXPECT_EQ(Clicks().size(), keep != 0 ? 1u : 2u);
        EXPECT_EQ(doubleClicks, keep != 0 ? 1u : 0u);
        EXPECT_NE(
            std::find(owner.mouseMessages.begin(), owner.mouseMessages.end(), WM_LBUTTONDBLCLK),
            owner.mouseMessages.end());
        button.m_hoverCallback = nullptr;
    }
}

// Keys pressed on the focused button reach the owner as they came, and Space clicks the button.
TEST_F(ButtonSkinTest, KeysReachTheOwnerAndSpaceClicks) {
    Make(BS_AUTOCHECKBOX);
    OwnerCallback owner;
    button.m_hoverCallback = &owner;
    ::SetFocus(button.m_hWnd);
    haldor::ui::testing::InjectKey(VK_SPACE, true);
    haldor::ui::testing::InjectKey(VK_SPACE, false);
    haldor::ui::testing::PumpUntilIdle();
    EXPECT_NE(std::find(owner.keyMessages.begin(), owner.keyMessages.end(), WM_KEYDOWN),
              owner.keyMessages.end());
    EXPECT_NE(std::find(owner.keyMessages.begin(), owner.keyMessages.end(), WM_KEYUP),
              owner.keyMessages.end());
    ASSERT_EQ(Clicks().size(), 1u);
    EXPECT_EQ(Clicks()[0].checkState, 1);
    button.m_hoverCallback = nullptr;
}

TEST_F(ButtonSkinTest, ARightClickReachesTheParentAtTheSamePlace) {
    Make(BS_PUSHBUTTON);
    button.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MAKELPARAM(5, 6));
    const std::vector<Heard> heard = parent.Of(WM_RBUTTONDOWN);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].wParam, static_cast<WPARAM>(MK_RBUTTON | MK_SHIFT));
    POINT inParent = CPoint(heard[0].lParam);
    POINT onButton{5, 6};
    parent.ClientToScreen(&inParent);
    button.ClientToScreen(&onButton);
    EXPECT_EQ(inParent.x, onButton.x);
    EXPECT_EQ(inParent.y, onButton.y);
}

TEST_F(ButtonSkinTest, HoverStartsOverTheButtonAndOnlyTheMousePathsTellTheOwner) {
    Make(BS_PUSHBUTTON);
    OwnerCallback owner;
    button.m_hoverCallback = &owner;
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
    EXPECT_EQ(button.m_hover, 1);
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 4));  // still over it: said once
    button.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(button.m_hover, 0);
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
    button.SendMessage(WM_KILLFOCUS);
    EXPECT_EQ(button.m_hover, 0);
    // A move reported beside the button, over its parent, ends the hover too.
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200, 100));
    EXPECT_EQ(button.m_hover, 0);
    const std::string id = std::to_string(kButtonId);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"hover " + id, "leave " + id, "hover " + id,
                                                   "hover " + id, "leave " + id}));
    button.m_hoverCallback = nullptr;
}

class ButtonSkinToolTipTest : public ButtonSkinTest {
protected:
    void SetUp() override {
        ButtonSkinTest::SetUp();
        Make(BS_PUSHBUTTON);
        ASSERT_TRUE(tooltip.Create(&parent));
        ASSERT_TRUE(other.Create(&parent));
    }
    std::vector<haldor::controls::testing::ToolState> Tools(CToolTipCtrl& of) {
        haldor::controls::testing::TooltipState state;
        EXPECT_TRUE(haldor::controls::testing::ReadTooltip(of.m_hWnd, state));
        return state.tools;
    }

    CToolTipCtrl tooltip;
    CToolTipCtrl other;
};

// The button is its own tool, owned by its parent, and not subclassed by the tooltip.
TEST_F(ButtonSkinToolTipTest, ATextAddsTheButtonAsItsOwnToolAndASecondReplacesIt) {
    EXPECT_EQ(button.SetToolTip(&tooltip, u"Mute"), 0);
    button.SetToolTip(&tooltip, u"Unmute");
    const auto tools = Tools(tooltip);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0].hwnd, parent.m_hWnd);
    EXPECT_EQ(tools[0].id, reinterpret_cast<UINT_PTR>(button.m_hWnd));
    EXPECT_EQ(tools[0].flags & (TTF_IDISHWND | TTF_SUBCLASS), TTF_IDISHWND);
    EXPECT_EQ(tools[0].text, u"Unmute");
    EXPECT_EQ(button.ToolTip(), &tooltip);
}

TEST_F(ButtonSkinToolTipTest, AnEmptyTextRemovesTheToolAndALaterTextAddsItAnew) {
    button.SetToolTip(&tooltip, u"Mute");
    for (const WCHAR* none : {u"", static_cast<const WCHAR*>(nullptr)}) {
        button.SetToolTip(&tooltip, none);
        EXPECT_TRUE(Tools(tooltip).empty());
        EXPECT_EQ(button.ToolTip(), nullptr);
        button.SetToolTip(&tooltip, u"Again");
        ASSERT_EQ(Tools(tooltip).size(), 1u);
        EXPECT_EQ(Tools(tooltip)[0].text, u"Again");
    }
}

TEST_F(ButtonSkinToolTipTest, AnotherTooltipTakesTheButtonOverFromTheFirst) {
    button.SetToolTip(&tooltip, u"Mute");
    button.SetToolTip(&other, u"Mute");
    EXPECT_TRUE(Tools(tooltip).empty());
    ASSERT_EQ(Tools(other).size(), 1u);
    EXPECT_EQ(button.ToolTip(), &other);
}

// The relayed point is signed: a move left of the button stays left of it.
TEST_F(ButtonSkinToolTipTest, MouseMovesAndLeavesAreRelayedOnlyWhileRegistered) {
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    button.SetToolTip(&tooltip, u"Mute");
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(-2), 5));
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    button.SendMessage(WM_LBUTTONUP, 0, 0);
    button.SendMessage(WM_MOUSELEAVE);
    haldor::controls::testing::TooltipState state;
    ASSERT_TRUE(haldor::controls::testing::ReadTooltip(tooltip.m_hWnd, state));
    ASSERT_EQ(state.relayedMessages.size(), 2u);
    EXPECT_EQ(state.relayedMessages[0].hwnd, button.m_hWnd);
    EXPECT_EQ(state.relayedMessages[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(state.relayedMessages[0].pt.x, -2);
    EXPECT_EQ(state.relayedMessages[0].pt.y, 5);
    EXPECT_EQ(state.relayedMessages[1].message, WM_MOUSELEAVE);
}

}  // namespace
