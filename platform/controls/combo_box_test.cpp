#include <gtest/gtest.h>

#include "platform/controls/controls_test_support.h"

namespace haldor::controls::testing {
namespace {

class ComboBoxTest : public ControlsTest {
protected:
    HWND CreateCombo(DWORD style = CBS_DROPDOWNLIST) {
        HWND combo = CreateControl(WC_COMBOBOX, style, {10, 10, 150, 30}, 70);
        for (const char16_t* text : {u"alpha", u"beta", u"gamma"}) {
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
        Recorder().Clear();
        return combo;
    }
    static std::u16string ItemText(HWND combo, int index) {
        LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
        if (length < 0) {
            return u"<error>";
        }
        std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
        SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        return text;
    }
    static std::u16string TextOf(HWND hwnd) {
        WCHAR buffer[64];
        int length = GetWindowTextW(hwnd, buffer, 64);
        return std::u16string(buffer, static_cast<std::size_t>(length));
    }
};

TEST_F(ComboBoxTest, ItemsAreAddedInsertedAndDeleted) {
    HWND combo = CreateCombo();
    EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(u"inserted")), 1);
    EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(u"last")),
              4);
    EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"x")), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(ItemText(combo, 1), u"inserted");
    EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 0, 0), 4);
    EXPECT_EQ(ItemText(combo, 0), u"inserted");
    EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 4, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_TRUE(Recorder().messages.empty()) << "messages notify nobody";
}

TEST_F(ComboBoxTest, SortedCombosAddInOrder) {
    HWND combo = CreateControl(WC_COMBOBOX, CBS_DROPDOWNLIST | CBS_SORT, {0, 0, 50, 20}, 71);
    for (const char16_t* text : {u"pear", u"Apple", u"fig"}) {
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    EXPECT_EQ(ItemText(combo, 0), u"Apple");
    EXPECT_EQ(ItemText(combo, 1), u"fig");
    EXPECT_EQ(ItemText(combo, 2), u"pear");
}

TEST_F(ComboBoxTest, SelectionDataAndSearch) {
    HWND combo = CreateCombo();
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(TextOf(combo), u"gamma");
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), -1) << "a bad index clears the selection";

    EXPECT_EQ(SendMessageW(combo, CB_SETITEMDATA, 1, 4242), CB_OKAY);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 1, 0), 4242);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 3, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(-2), 1), CB_ERR);

    auto find = [&](LONG_PTR start, const char16_t* text) {
        return SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(start),
                            reinterpret_cast<LPARAM>(text));
    };
    EXPECT_EQ(find(-1, u"BETA"), 1);
    EXPECT_EQ(find(1, u"beta"), 1) << "the search wraps round to the start";
    EXPECT_EQ(find(-1, u"bet"), CB_ERR);
    EXPECT_EQ(find(-1, nullptr), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(u"ga")),
              2);
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 5, reinterpret_cast<LPARAM>(u"")), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_ADDSTRING, 0, 0), CB_ERR);
}

TEST_F(ComboBoxTest, DeletingTheSelectedItemClearsTheSelection) {
    HWND combo = CreateCombo();
    SendMessageW(combo, CB_SETCURSEL, 2, 0);
    SendMessageW(combo, CB_DELETESTRING, 0, 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1) << "the selection follows its item";
    SendMessageW(combo, CB_DELETESTRING, 1, 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(TextOf(combo), u"");
}

TEST_F(ComboBoxTest, UserChoiceThroughTheListSendsSelChange) {
    HWND combo = CreateCombo();
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    Click(combo, {5, 5});
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);  // already at the last item: no change
    PressKey(VK_RETURN);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_EQ(Recorder().CommandCodes(),
              (std::vector<UINT>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE,
                                 CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(Recorder().Of(WM_COMMAND)[2].id, 70u);
}

TEST_F(ComboBoxTest, EscapeClosesWithCancel) {
    HWND combo = CreateCombo();
    SetFocus(combo);
    Recorder().Clear();
    PressKey(0x73);  // F4 opens
    PressKey(VK_ESCAPE);
    EXPECT_EQ(Recorder().CommandCodes(),
              (std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, DropDownTextCanBeTypedAndSelected) {
    HWND combo = CreateCombo(CBS_DROPDOWN);
    SetWindowTextW(combo, u"http://a");
    EXPECT_EQ(SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, 8)), TRUE);
    DWORD start = 9;
    DWORD end = 9;
    SendMessageW(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 8u);
    SetFocus(combo);
    Recorder().Clear();
    Type(u"x");
    EXPECT_EQ(TextOf(combo), u"x");
    EXPECT_EQ(Recorder().CommandCodes(), (std::vector<UINT>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
    // A drop list has no text to select.
    HWND list = CreateCombo();
    EXPECT_EQ(SendMessageW(list, CB_SETEDITSEL, 0, MAKELPARAM(0, 1)), CB_ERR);
}

TEST_F(ComboBoxTest, ReadBack) {
    HWND combo = CreateCombo();
    SendMessageW(combo, CB_SETITEMDATA, 2, 9);
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    ComboBoxState state;
    ASSERT_TRUE(ReadComboBox(combo, state));
    EXPECT_EQ(state.items, (std::vector<std::u16string>{u"alpha", u"beta", u"gamma"}));
    EXPECT_EQ(state.itemData[2], 9);
    EXPECT_EQ(state.selection, 1);
    EXPECT_FALSE(ReadComboBox(parent_, state));
}

}  // namespace
}  // namespace haldor::controls::testing
