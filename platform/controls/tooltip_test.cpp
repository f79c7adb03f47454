#include <gtest/gtest.h>

#include "platform/controls/controls_test_support.h"

namespace haldor::controls::testing {
namespace {

class TooltipTest : public ControlsTest {
protected:
    HWND CreateTooltip() {
        HWND tooltip = CreateWindowExW(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0,
                                       0, 0, parent_, nullptr, nullptr, nullptr);
        EXPECT_NE(tooltip, nullptr);
        return tooltip;
    }
    static TOOLINFOW Tool(HWND hwnd, UINT_PTR id, LPWSTR text) {
        TOOLINFOW info{};
        info.cbSize = sizeof(info);
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = hwnd;
        info.uId = id;
        info.lpszText = text;
        return info;
    }
    static TooltipState Read(HWND tooltip) {
        TooltipState state;
        EXPECT_TRUE(ReadTooltip(tooltip, state));
        return state;
    }
};

TEST_F(TooltipTest, ToolsAreAddedUpdatedAndDeleted) {
    HWND tooltip = CreateTooltip();
    HWND button = CreateControl(WC_BUTTON, BS_PUSHBUTTON, {0, 0, 50, 20}, 1);
    std::u16string first = u"Start the stream";
    std::u16string second = u"Stop";
    TOOLINFOW tool = Tool(parent_, reinterpret_cast<UINT_PTR>(button), first.data());
    ASSERT_TRUE(SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);

    tool.lpszText = second.data();
    SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    TooltipState state = Read(tooltip);
    ASSERT_EQ(state.tools.size(), 1u);
    EXPECT_EQ(state.tools[0].text, u"Stop");
    EXPECT_EQ(state.tools[0].hwnd, parent_);
    EXPECT_EQ(state.tools[0].flags, TTF_IDISHWND | TTF_SUBCLASS);

    WCHAR buffer[3];
    TOOLINFOW query = Tool(parent_, reinterpret_cast<UINT_PTR>(button), buffer);
    ASSERT_TRUE(SendMessageW(tooltip, TTM_GETTEXTW, 3, reinterpret_cast<LPARAM>(&query)));
    EXPECT_EQ(std::u16string(buffer), u"St") << "cut to the buffer";

    SendMessageW(tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 0);
    EXPECT_FALSE(SendMessageW(tooltip, TTM_GETTEXTW, 3, reinterpret_cast<LPARAM>(&query)));
}

TEST_F(TooltipTest, ActivationDelaysAndRelayedMessagesAreRecorded) {
    HWND tooltip = CreateTooltip();
    SendMessageW(tooltip, TTM_ACTIVATE, FALSE, 0);
    SendMessageW(tooltip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(30000, 0));
    MSG relayed{parent_, WM_MOUSEMOVE, 0, MAKELPARAM(4, 5), 0, {4, 5}};
    SendMessageW(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    SendMessageW(tooltip, TTM_RELAYEVENT, 0, 0);  // nothing to record
    EXPECT_EQ(SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, 300), -1);

    TooltipState state = Read(tooltip);
    EXPECT_FALSE(state.active);
    EXPECT_EQ(state.autoPopDelay, 30000);
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 30000);
    ASSERT_EQ(state.relayedMessages.size(), 1u);
    EXPECT_EQ(state.relayedMessages[0].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(state.maxTipWidth, 300);
}

TEST_F(TooltipTest, BadToolStructuresAreRefused) {
    HWND tooltip = CreateTooltip();
    TOOLINFOW tool = Tool(parent_, 1, nullptr);
    tool.cbSize = 8;
    EXPECT_FALSE(SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_FALSE(SendMessageW(tooltip, TTM_ADDTOOLW, 0, 0));
    SendMessageW(tooltip, TTM_DELTOOLW, 0, 0);
    SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, 0);
    tool.cbSize = sizeof(tool);
    ASSERT_TRUE(SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_EQ(Read(tooltip).tools[0].text, u"") << "a null text is empty";
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_TRUE(Read(tooltip).tools[0].textCallback);
}

TEST_F(TooltipTest, RelayedMessagesAreBounded) {
    HWND tooltip = CreateTooltip();
    MSG relayed{parent_, WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
    for (int i = 0; i < 1000; ++i) {
        relayed.lParam = i;
        SendMessageW(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    TooltipState state = Read(tooltip);
    ASSERT_LT(state.relayedMessages.size(), 1000u);
    EXPECT_EQ(state.relayedMessages.back().lParam, 999) << "the latest are kept";
}

}  // namespace
}  // namespace haldor::controls::testing
