#include <gtest/gtest.h>

#include "platform/controls/controls_test_support.h"

namespace haldor::controls::testing {
namespace {

class EditTest : public ControlsTest {
protected:
    HWND CreateEdit(DWORD style, LPCWSTR text = u"") {
        HWND edit = CreateControl(WC_EDIT, style, {10, 10, 200, 30}, 21, text);
        Recorder().Clear();
        return edit;
    }
    static std::u16string TextOf(HWND hwnd) {
        WCHAR buffer[256];
        int length = GetWindowTextW(hwnd, buffer, 256);
        return std::u16string(buffer, static_cast<std::size_t>(length));
    }
    static std::pair<DWORD, DWORD> Selection(HWND edit) {
        DWORD start = 99, end = 99;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
};

TEST_F(EditTest, TypingInsertsAndNotifiesUpdateThenChange) {
    HWND edit = CreateEdit(ES_AUTOHSCROLL);
    Click(edit, {2, 2});
    EXPECT_EQ(GetFocus(), edit);
    Recorder().Clear();

    Type(u"ab");

    EXPECT_EQ(TextOf(edit), u"ab");
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{2}, DWORD{2}));
    EXPECT_EQ(Recorder().CommandCodes(),
              (std::vector<UINT>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
    EXPECT_EQ(Recorder().Of(WM_COMMAND)[0].id, 21u);
    EXPECT_EQ(SendMessageW(edit, EM_GETMODIFY, 0, 0), TRUE);
}

TEST_F(EditTest, SetTextNotifiesOnlyASingleLineEdit) {
    HWND single = CreateEdit(0);
    HWND multi = CreateEdit(ES_MULTILINE);
    SetWindowTextW(single, u"one");
    SetWindowTextW(multi, u"two");
    EXPECT_EQ(TextOf(single), u"one");
    EXPECT_EQ(TextOf(multi), u"two");
    auto commands = Recorder().Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].code, EN_CHANGE);
    EXPECT_EQ(commands[1].control, single);
    EXPECT_EQ(SendMessageW(single, EM_GETMODIFY, 0, 0), FALSE);
}

TEST_F(EditTest, SelectionMessages) {
    HWND edit = CreateEdit(0, u"hello world");
    struct Case {
        WPARAM start;
        LPARAM end;
        DWORD expectedStart;
        DWORD expectedEnd;
    };
    const Case cases[] = {
        {0, -1, 0, 11},                        // all
        {6, 3, 3, 6},                          // reversed
        {2, 500, 2, 11},                       // past the end
        {static_cast<WPARAM>(-1), 0, 11, 11},  // deselect at the caret (the end after 2..11)
    };
    for (const Case& c : cases) {
        SendMessageW(edit, EM_SETSEL, c.start, c.end);
        EXPECT_EQ(Selection(edit), std::make_pair(c.expectedStart, c.expectedEnd));
    }
    SendMessageW(edit, EM_SETSEL, 1, 3);
    EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), static_cast<LRESULT>(MAKELONG(1, 3)));
    EXPECT_TRUE(Recorder().Of(WM_COMMAND).empty());
}

TEST_F(EditTest, ReplaceSelectionNotifiesAndHonoursTheLimit) {
    HWND edit = CreateEdit(0, u"hello world");
    SendMessageW(edit, EM_SETSEL, 0, 5);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"bye"));
    EXPECT_EQ(TextOf(edit), u"bye world");
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{3}, DWORD{3}));
    EXPECT_EQ(Recorder().CommandCodes(), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));

    Recorder().Clear();
    SendMessageW(edit, EM_LIMITTEXT, 11, 0);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"12345"));
    EXPECT_EQ(TextOf(edit), u"bye12 world");
    EXPECT_EQ(Recorder().CommandCodes(), (std::vector<UINT>{EN_MAXTEXT, EN_UPDATE, EN_CHANGE}));

    SendMessageW(edit, EM_REPLACESEL, TRUE, 0);  // a null text replaces with nothing
    EXPECT_EQ(TextOf(edit), u"bye12 world");
    EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 11);
    SendMessageW(edit, EM_LIMITTEXT, 0, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0),
              static_cast<LRESULT>(kEditMaximumTextLimit));
}

TEST_F(EditTest, TypingBeyondTheLimitIsRefused) {
    HWND edit = CreateEdit(0);
    SendMessageW(edit, EM_LIMITTEXT, 3, 0);
    SetFocus(edit);
    Recorder().Clear();
    Type(u"abcd");
    EXPECT_EQ(TextOf(edit), u"abc");
    // Three changes, then the refusal alone.
    auto codes = Recorder().CommandCodes();
    ASSERT_EQ(codes.size(), 7u);
    EXPECT_EQ(codes.back(), EN_MAXTEXT);
}

TEST_F(EditTest, NumberReadOnlyAndCaseStyles) {
    struct Case {
        DWORD style;
        std::u16string typed;
        std::u16string expected;
    };
    const Case cases[] = {
        {ES_NUMBER, u"1a2-3", u"123"},    {ES_READONLY, u"abc", u""},
        {ES_UPPERCASE, u"aBc1", u"ABC1"}, {ES_LOWERCASE, u"aBc1", u"abc1"},
        {0, u"a\tb\rc", u"abc"},  // a single line takes no tab or line break
    };
    for (const Case& c : cases) {
        HWND edit = CreateEdit(c.style);
        SetFocus(edit);
        Type(c.typed);
        EXPECT_EQ(TextOf(edit), c.expected) << c.style;
        DestroyWindow(edit);
    }
}

TEST_F(EditTest, SetReadOnlyStopsTypingButNotProgramChanges) {
    HWND edit = CreateEdit(0, u"x");
    EXPECT_EQ(SendMessageW(edit, EM_SETREADONLY, TRUE, 0), TRUE);
    EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 1, 1);
    Type(u"y");
    PressKey(VK_BACK);
    EXPECT_EQ(TextOf(edit), u"x");
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"z"));
    EXPECT_EQ(TextOf(edit), u"xz");
    SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
    Type(u"!");
    EXPECT_EQ(TextOf(edit), u"xz!");
}

TEST_F(EditTest, BackspaceDeleteAndCaretKeys) {
    HWND edit = CreateEdit(0, u"abcdef");
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 3, 3);
    Type(u"\b");  // WM_CHAR backspace
    EXPECT_EQ(TextOf(edit), u"abdef");
    PressKey(VK_DELETE);
    EXPECT_EQ(TextOf(edit), u"abef");
    PressKey(VK_HOME);
    Type(u"<");
    PressKey(VK_END);
    Type(u">");
    EXPECT_EQ(TextOf(edit), u"<abef>");
    PressKey(VK_LEFT);
    Type(u"|");
    EXPECT_EQ(TextOf(edit), u"<abef|>");
    Type(std::u16string(1, u'\x01'));  // Ctrl+A selects everything
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{0}, DWORD{7}));
}

TEST_F(EditTest, MultiLineLines) {
    HWND edit = CreateEdit(ES_MULTILINE | ES_WANTRETURN);
    SetFocus(edit);
    Type(u"one\rtwo!\rx");
    EXPECT_EQ(TextOf(edit), u"one\r\ntwo!\r\nx");
    EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 1, 0), 5);
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 3, 0), -1);
    EXPECT_EQ(SendMessageW(edit, EM_LINELENGTH, 6, 0), 4);
    EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, 11, 0), 2);
    WCHAR buffer[8] = {3};  // room for three characters
    EXPECT_EQ(SendMessageW(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_EQ(std::u16string(buffer, 3), u"two");
    EXPECT_EQ(SendMessageW(edit, EM_GETLINE, 9, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETLINE, 0, 0), 0);

    // Backspace after a line break removes the whole break.
    SendMessageW(edit, EM_SETSEL, 5, 5);
    Type(u"\b");
    EXPECT_EQ(TextOf(edit), u"onetwo!\r\nx");
}

TEST_F(EditTest, FocusChangesNotify) {
    HWND edit = CreateEdit(0);
    HWND other = CreateEdit(0);
    SetFocus(edit);
    SetFocus(other);
    auto commands = Recorder().Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].code, EN_SETFOCUS);
    EXPECT_EQ(commands[1].code, EN_KILLFOCUS);
    EXPECT_EQ(commands[1].control, edit);
    EXPECT_EQ(commands[2].control, other);
}

TEST_F(EditTest, ReadBack) {
    HWND edit = CreateEdit(ES_READONLY, u"text");
    SendMessageW(edit, EM_SETSEL, 1, 3);
    EditState state;
    ASSERT_TRUE(ReadEdit(edit, state));
    EXPECT_EQ(state.text, u"text");
    EXPECT_EQ(state.selectionStart, 1u);
    EXPECT_EQ(state.selectionEnd, 3u);
    EXPECT_TRUE(state.readOnly);
    EXPECT_EQ(state.limit, kEditDefaultTextLimit);
    EXPECT_FALSE(ReadEdit(parent_, state));
}

}  // namespace
}  // namespace haldor::controls::testing
