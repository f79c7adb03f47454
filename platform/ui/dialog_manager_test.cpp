#include <gtest/gtest.h>

#include <string>

#include "platform/base/hresult.h"
#include "platform/ui/dialog_manager.h"
#include "platform/ui/message_box.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_functions.h"

namespace haldor::ui::testing {
namespace {

using DialogManagerTest = UiTest;

// A dialog of the class "#32770" whose messages the journal records before the dialog
// procedure handles them.
LRESULT RecordedDialog(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Journal::Get().Add({hwnd, message, wParam});
    return DefDlgProcW(hwnd, message, wParam, lParam);
}

HWND CreateDialog() {
    HWND dialog = CreateWindowExW(0, u"#32770", u"Dialog", WS_POPUP, 0, 0, 200, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    EXPECT_NE(dialog, nullptr);
    SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordedDialog));
    return dialog;
}

// A child that calls itself the dialog's default push button.
LRESULT DefaultPushButton(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return message == WM_GETDLGCODE ? DLGC_DEFPUSHBUTTON
                                    : DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreateControl(HWND dialog, int id, LPCWSTR text = u"") {
    return CreateWindowExW(0, RecordingClass(), text, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, dialog,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

TEST_F(DialogManagerTest, CloseSendsCancelAndKeepsTheDialog) {
    HWND dialog = CreateDialog();
    HWND cancel = CreateControl(dialog, IDCANCEL);
    Journal::Get().Clear();
    SendMessageW(dialog, WM_CLOSE, 0, 0);
    auto commands = Journal::Get().Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].hwnd, dialog);
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(IDCANCEL, 0));
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_TRUE(IsWindow(cancel));
    DestroyWindow(dialog);
}

TEST_F(DialogManagerTest, DefaultIdIsTheNamedOneElseTheDefaultPushButton) {
    HWND dialog = CreateDialog();
    EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), 0);
    HWND button = CreateControl(dialog, 5);
    SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefaultPushButton));
    EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0),
              static_cast<LRESULT>(MAKELONG(5, DC_HASDEFID)));
    EXPECT_EQ(SendMessageW(dialog, DM_SETDEFID, 9, 0), TRUE);
    EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0),
              static_cast<LRESULT>(MAKELONG(9, DC_HASDEFID)));
    EXPECT_EQ(SendMessageW(dialog, WM_GETDLGCODE, 0, 0), 0);
    DestroyWindow(dialog);
}

TEST_F(DialogManagerTest, ItemTextsByIdAndMissingItems) {
    HWND dialog = CreateDialog();
    HWND item = CreateControl(dialog, 4, u"before");
    EXPECT_EQ(GetDlgItem(dialog, 4), item);
    EXPECT_EQ(GetDlgCtrlID(item), 4);
    EXPECT_EQ(GetDlgCtrlID(dialog), 0);
    EXPECT_TRUE(SetDlgItemTextW(dialog, 4, u"after"));
    WCHAR text[4] = {};
    EXPECT_EQ(GetDlgItemTextW(dialog, 4, text, 4), 3u);  // truncated to the buffer
    EXPECT_EQ(std::u16string(text), u"aft");

    SetLastError(0);
    EXPECT_EQ(GetDlgItem(dialog, 77), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CONTROL_ID_NOT_FOUND);
    EXPECT_FALSE(SetDlgItemTextW(dialog, 77, u"x"));
    text[0] = u'q';
    EXPECT_EQ(GetDlgItemTextW(dialog, 77, text, 4), 0u);
    EXPECT_EQ(text[0], u'\0');
    EXPECT_EQ(GetDlgItemTextW(dialog, 4, nullptr, 4), 0u);
    EXPECT_EQ(SendDlgItemMessageW(dialog, 77, kEchoMessage, 1, 0), 0);
    EXPECT_EQ(SendDlgItemMessageW(dialog, 4, kEchoMessage, 1, 0), 2);
    DestroyWindow(dialog);
}

TEST_F(DialogManagerTest, ItemNumbersReadOnlyWholeNumbersInRange) {
    HWND dialog = CreateDialog();
    CreateControl(dialog, 4);
    struct Case {
        const char16_t* text;
        BOOL isSigned;
        BOOL translated;
        UINT value;
    };
    const Case cases[] = {
        {u"42", TRUE, TRUE, 42},
        {u"  -15 ", TRUE, TRUE, static_cast<UINT>(-15)},
        {u"-2147483648", TRUE, TRUE, 0x80000000u},
        {u"2147483648", TRUE, FALSE, 0},
        {u"4294967295", FALSE, TRUE, 4294967295u},
        {u"4294967296", FALSE, FALSE, 0},
        {u"99999999999999999999999", FALSE, FALSE, 0},
        {u"-1", FALSE, FALSE, 0},
        {u"12a", TRUE, FALSE, 0},
        {u"", TRUE, FALSE, 0},
        {u"-", TRUE, FALSE, 0},
    };
    for (const Case& c : cases) {
        SetDlgItemTextW(dialog, 4, c.text);
        BOOL translated = !c.translated;
        EXPECT_EQ(GetDlgItemInt(dialog, 4, &translated, c.isSigned), c.value)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(translated, c.translated);
    }
    EXPECT_TRUE(SetDlgItemInt(dialog, 4, static_cast<UINT>(-7), TRUE));
    BOOL translated = FALSE;
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog, 4, &translated, TRUE)), -7);
    EXPECT_TRUE(translated);
    EXPECT_TRUE(SetDlgItemInt(dialog, 4, 4000000000u, FALSE));
    EXPECT_EQ(GetDlgItemInt(dialog, 4, nullptr, FALSE), 4000000000u);
    EXPECT_FALSE(SetDlgItemInt(dialog, 77, 1, TRUE));
    DestroyWindow(dialog);
}

}  // namespace
}  // namespace haldor::ui::testing
