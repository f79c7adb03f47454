#include "platform/mfc/dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/data_exchange.h"
#include "platform/ui/dialog_manager.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/message_map.h"
#include "platform/mfc/mfc_test_support.h"
#include "platform/mfc/win_app.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/monitors.h"

namespace {

using haldor::mfc::DialogControlTemplate;
using haldor::mfc::DialogTemplate;
using haldor::mfc::testing::CheckState;
using haldor::mfc::testing::ControlText;
using haldor::mfc::testing::Log;
using haldor::mfc::testing::MfcTest;
using haldor::mfc::testing::PressButton;
using haldor::mfc::testing::ScriptModalStep;
using haldor::mfc::testing::TypeText;
using haldor::ui::testing::InjectKey;

constexpr UINT kFormTemplate = 9001;
constexpr UINT kSmallTemplate = 9002;
constexpr UINT kBrokenTemplate = 9003;
constexpr int kNameEdit = 1001;
constexpr int kCountEdit = 1002;
constexpr int kLabel = 1003;
constexpr int kEnabledCheck = 1004;
constexpr int kFirstRadio = 1005;
constexpr int kDisabledEdit = 1008;
constexpr int kApplyButton = 1009;

constexpr DWORD kVisibleStop = WS_VISIBLE | WS_TABSTOP;

void RegisterTemplates() {
    DialogTemplate form;
    form.id = kFormTemplate;
    form.caption = u"Form";
    form.style = WS_POPUP | WS_CAPTION;
    form.cx = 200;
    form.cy = 120;
    form.controls = {
        {kNameEdit, u"Edit", u"", 10, 10, 100, 12, kVisibleStop, 0},
        {kCountEdit, u"Edit", u"", 10, 26, 100, 12, kVisibleStop, 0},
        {kLabel, u"Static", u"Count", 120, 26, 40, 12, WS_VISIBLE, 0},
        {kEnabledCheck, u"Button", u"Enabled", 10, 42, 80, 10, kVisibleStop | BS_AUTOCHECKBOX, 0},
        {kFirstRadio, u"Button", u"One", 10, 56, 40, 10,
         kVisibleStop | WS_GROUP | BS_AUTORADIOBUTTON, 0},
        {kFirstRadio + 1, u"Button", u"Two", 50, 56, 40, 10, WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
        {kFirstRadio + 2, u"Button", u"Three", 90, 56, 40, 10, WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
        {kDisabledEdit, u"Edit", u"", 10, 70, 100, 12, kVisibleStop | WS_GROUP | WS_DISABLED, 0},
        {kApplyButton, u"Button", u"Apply", 10, 100, 50, 14, kVisibleStop | BS_PUSHBUTTON, 0},
        {IDOK, u"Button", u"OK", 90, 100, 50, 14, kVisibleStop | BS_DEFPUSHBUTTON, 0},
        {IDCANCEL, u"Button", u"Cancel", 145, 100, 50, 14, kVisibleStop | BS_PUSHBUTTON, 0},
    };
    haldor::mfc::RegisterDialogTemplate(form);

    DialogTemplate small;
    small.id = kSmallTemplate;
    small.style = WS_POPUP;
    small.cx = 80;
    small.cy = 40;
    small.controls = {{IDOK, u"Button", u"OK", 10, 20, 30, 14, kVisibleStop | BS_PUSHBUTTON, 0}};
    haldor::mfc::RegisterDialogTemplate(small);

    DialogTemplate broken = small;
    broken.id = kBrokenTemplate;
    broken.controls.push_back({77, u"NoSuchClass", u"", 0, 0, 1, 1, WS_VISIBLE, 0});
    haldor::mfc::RegisterDialogTemplate(broken);
}

class CFormDialog : public CDialog {
public:
    explicit CFormDialog(Log& log, CWnd* parent = nullptr)
        : CDialog(kFormTemplate, parent), log_(log) {}

    CString name = u"initial";
    int count = 12;
    int enabled = BST_CHECKED;
    int choice = 1;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, kNameEdit, name);
        DDX_Text(dx, kCountEdit, count);
        DDX_Check(dx, kEnabledCheck, enabled);
        DDX_Radio(dx, kFirstRadio, choice);
    }
    BOOL OnInitDialog() override {
        log_.push_back("init");
        return CDialog::OnInitDialog();
    }
    afx_msg void OnApply() { log_.push_back("apply"); }

    DECLARE_MESSAGE_MAP()

private:
    Log& log_;
};

BEGIN_MESSAGE_MAP(CFormDialog, CDialog)
ON_BN_CLICKED(kApplyButton, &CFormDialog::OnApply)
END_MESSAGE_MAP()

class DialogTest : public MfcTest {
protected:
    static void SetUpTestSuite() { RegisterTemplates(); }

    Log log;
};

TEST_F(DialogTest, TemplateBuildsTheControlsInDialogUnits) {
    CFormDialog dialog(log);
    ASSERT_TRUE(dialog.Create(kFormTemplate));
    EXPECT_EQ(log, Log({"init"}));
    CRect frame;
    dialog.GetWindowRect(&frame);
    EXPECT_EQ(frame.Width(), 300);   // 200 units × 6 / 4
    EXPECT_EQ(frame.Height(), 195);  // 120 units × 13 / 8
    CWnd* count = dialog.GetDlgItem(kCountEdit);
    ASSERT_NE(count, nullptr);
    CRect place;
    count->GetWindowRect(&place);
    dialog.ScreenToClient(&place);
    EXPECT_EQ(place, CRect(15, 42, 165, 62));
    EXPECT_EQ(count->GetDlgCtrlID(), kCountEdit);
    EXPECT_EQ(ControlText(dialog.m_hWnd, kLabel), u"Count");
    EXPECT_EQ(dialog.GetDefID(), MAKELONG(IDOK, DC_HASDEFID));
    EXPECT_EQ(GetFocus(), dialog.GetDlgItem(kNameEdit)->m_hWnd) << "first tab stop";
    EXPECT_TRUE(dialog.DestroyWindow());
}

TEST_F(DialogTest, MissingTemplateOrControlClassFailsWithoutAWindowLeft) {
    CDialog missing;
    EXPECT_FALSE(missing.Create(4242));
    EXPECT_EQ(missing.m_hWnd, nullptr);
    CDialog broken(kBrokenTemplate);
    EXPECT_EQ(broken.DoModal(), -1);
    EXPECT_EQ(broken.m_hWnd, nullptr);
}

TEST_F(DialogTest, DialogUnitsScaleWithDpi) {
    struct Case {
        UINT dpi;
        RECT units;
        RECT pixels;
    };
    const Case cases[] = {
        {96, {0, 0, 4, 8}, {0, 0, 6, 13}},         {96, {10, 10, 110, 22}, {15, 16, 165, 36}},
        {144, {0, 0, 4, 8}, {0, 0, 9, 20}},        {120, {1, 1, 3, 3}, {2, 2, 6, 6}},
        {192, {-4, -8, 4, 8}, {-12, -26, 12, 26}},
    };
    for (const Case& c : cases) {
        RECT pixels = DialogUnitsToPixels(c.units, c.dpi);
        EXPECT_EQ(CRect(pixels), CRect(c.pixels)) << c.dpi << " dpi, left " << c.units.left;
    }
}

TEST_F(DialogTest, DoModalAnswersTheCodeOfEndDialogAndReenablesTheOwner) {
    CWnd owner;
    ASSERT_TRUE(
        owner.CreateEx(0, nullptr, u"owner", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr));
    CFormDialog dialog(log, &owner);
    ScriptModalStep([&](CDialog& running) {
        EXPECT_EQ(&running, &dialog);
        EXPECT_TRUE(running.IsModalLoopRunning());
        EXPECT_FALSE(owner.IsWindowEnabled());
        EXPECT_TRUE(running.IsWindowVisible());
        running.EndDialog(33);
    });
    EXPECT_EQ(dialog.DoModal(), 33);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_FALSE(dialog.IsModalLoopRunning());
}

TEST_F(DialogTest, ButtonsEndTheLoopThroughOnOkAndOnCancel) {
    struct Case {
        int button;
        INT_PTR result;
    };
    for (const Case& c : {Case{IDOK, IDOK}, Case{IDCANCEL, IDCANCEL}}) {
        CFormDialog dialog(log);
        ScriptModalStep([&](CDialog& running) {
            EXPECT_TRUE(PressButton(running.m_hWnd, kApplyButton));
            EXPECT_TRUE(running.IsModalLoopRunning()) << "Apply does not end the dialog";
        });
        ScriptModalStep([&](CDialog& running) { PressButton(running.m_hWnd, c.button); });
        EXPECT_EQ(dialog.DoModal(), c.result);
    }
    EXPECT_EQ(log, Log({"init", "apply", "init", "apply"}));
}

TEST_F(DialogTest, CloseMessageCancels) {
    CFormDialog dialog(log);
    ScriptModalStep([](CDialog& running) { running.PostMessage(WM_CLOSE); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, NestedLoopsEndInOrder) {
    CDialog outer(kSmallTemplate);
    CDialog inner(kSmallTemplate, &outer);
    INT_PTR innerResult = 0;
    Log order;
    ScriptModalStep([&](CDialog& running) {
        EXPECT_EQ(&running, &outer);
        innerResult = inner.DoModal();
        order.push_back("inner returned");
        EXPECT_TRUE(outer.IsModalLoopRunning()) << "ended only after the inner loop returned";
    });
    ScriptModalStep([&](CDialog& running) {
        EXPECT_EQ(&running, &inner);
        // The outer dialog's end waits for the inner loop; the inner one must still end itself.
        outer.EndDialog(1);
        EXPECT_TRUE(inner.IsModalLoopRunning());
        order.push_back("outer ended");
    });
    ScriptModalStep([&](CDialog& running) {
        EXPECT_EQ(&running, &inner);
        running.EndDialog(2);
    });
    EXPECT_EQ(outer.DoModal(), 1);
    EXPECT_EQ(innerResult, 2);
    EXPECT_EQ(order, Log({"outer ended", "inner returned"}));
}

// A dialog that deletes itself once its window is gone, as modeless dialogs do.
class CSelfDeletingDialog : public CDialog {
public:
    CSelfDeletingDialog(Log& log, bool& deleted)
        : CDialog(kSmallTemplate), log_(log), deleted_(deleted) {}
    ~CSelfDeletingDialog() override { deleted_ = true; }

protected:
    void PostNcDestroy() override {
        log_.push_back("post nc destroy");
        delete this;
    }

private:
    Log& log_;
    bool& deleted_;
};

TEST_F(DialogTest, DialogDestroyedInsideItsOwnLoopIsDeletedOnlyAfterTheLoop) {
    bool deleted = false;
    auto* dialog = new CSelfDeletingDialog(log, deleted);
    ScriptModalStep([&](CDialog& running) {
        running.EndDialog(5);
        running.DestroyWindow();
        EXPECT_FALSE(deleted) << "PostNcDestroy waits for the loop";
        log.push_back("destroyed in loop");
    });
    EXPECT_EQ(dialog->DoModal(), 5);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(log, Log({"destroyed in loop", "post nc destroy"}));
}

TEST_F(DialogTest, DestroyingTheOwnerEndsBothNestedLoops) {
    bool innerDeleted = false;
    bool outerDeleted = false;
    Log innerLog;
    auto* outer = new CSelfDeletingDialog(log, outerDeleted);
    auto* inner = new CSelfDeletingDialog(innerLog, innerDeleted);
    inner->m_pParentWnd = outer;
    INT_PTR innerResult = 0;
    ScriptModalStep([&](CDialog&) { innerResult = inner->DoModal(); });
    ScriptModalStep([&](CDialog& running) {
        EXPECT_EQ(&running, inner);
        outer->DestroyWindow();  // takes its owned inner dialog with it
        EXPECT_FALSE(innerDeleted);
        EXPECT_FALSE(outerDeleted);
    });
    EXPECT_EQ(outer->DoModal(), -1);
    EXPECT_EQ(innerResult, -1);
    EXPECT_TRUE(innerDeleted);
    EXPECT_TRUE(outerDeleted);
}

TEST_F(DialogTest, QuitMessageEndsTheLoopAndIsPostedAgain) {
    CDialog dialog(kSmallTemplate);
    ScriptModalStep([](CDialog&) { PostQuitMessage(4); });
    EXPECT_EQ(dialog.DoModal(), -1);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 4u);
}

TEST_F(DialogTest, EnterClicksTheDefaultButtonOrTheFocusedPushButton) {
    struct Case {
        int focus;
        INT_PTR result;
        Log log;
    };
    const Case cases[] = {
        {kNameEdit, IDOK, {"init"}},
        {IDCANCEL, IDCANCEL, {"init"}},
    };
    for (const Case& c : cases) {
        log.clear();
        CFormDialog dialog(log);
        ScriptModalStep([&](CDialog& running) {
            ::SetFocus(::GetDlgItem(running.m_hWnd, c.focus));
            InjectKey(VK_RETURN, true);
            InjectKey(VK_RETURN, false);
        });
        EXPECT_EQ(dialog.DoModal(), c.result) << "focus on " << c.focus;
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(DialogTest, EnterOnAFocusedPushButtonClicksIt) {
    CFormDialog dialog(log);
    ScriptModalStep([](CDialog& running) {
        ::SetFocus(::GetDlgItem(running.m_hWnd, kApplyButton));
        InjectKey(VK_RETURN, true);
        InjectKey(VK_RETURN, false);
    });
    ScriptModalStep([](CDialog& running) { running.EndDialog(0); });
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(log, Log({"init", "apply"}));
}

TEST_F(DialogTest, EscapeCancels) {
    CFormDialog dialog(log);
    ScriptModalStep([](CDialog&) {
        InjectKey(VK_ESCAPE, true);
        InjectKey(VK_ESCAPE, false);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, TabMovesAmongVisibleEnabledTabStops) {
    CFormDialog dialog(log);
    std::vector<int> visited;
    auto pressTab = [](bool backwards) {
        if (backwards) {
            InjectKey(VK_SHIFT, true);
        }
        InjectKey(VK_TAB, true);
        InjectKey(VK_TAB, false);
        if (backwards) {
            InjectKey(VK_SHIFT, false);
        }
    };
    auto record = [&](CDialog&) { visited.push_back(GetDlgCtrlID(GetFocus())); };
    for (bool backwards : {false, false, false, false, true, true}) {
        ScriptModalStep([&, backwards](CDialog&) { pressTab(backwards); });
        ScriptModalStep(record);
    }
    ScriptModalStep([](CDialog& running) { running.EndDialog(0); });
    dialog.DoModal();
    // The static and the later radio buttons are no tab stops, the disabled edit is skipped.
    EXPECT_EQ(visited, std::vector<int>({kCountEdit, kEnabledCheck, kFirstRadio, kApplyButton,
                                         kFirstRadio, kEnabledCheck}));
}

TEST_F(DialogTest, DataExchangeFillsTheControlsAndReadsThemBack) {
    CFormDialog dialog(log);
    ScriptModalStep([&](CDialog& running) {
        HWND hwnd = running.m_hWnd;
        EXPECT_EQ(ControlText(hwnd, kNameEdit), u"initial");
        EXPECT_EQ(ControlText(hwnd, kCountEdit), u"12");
        EXPECT_EQ(CheckState(hwnd, kEnabledCheck), BST_CHECKED);
        EXPECT_EQ(CheckState(hwnd, kFirstRadio), BST_UNCHECKED);
        EXPECT_EQ(CheckState(hwnd, kFirstRadio + 1), BST_CHECKED);
        TypeText(hwnd, kNameEdit, u"renamed");
        TypeText(hwnd, kCountEdit, u" -40 ");
        PressButton(hwnd, kEnabledCheck);
        PressButton(hwnd, kFirstRadio + 2);
        PressButton(hwnd, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.name, CString(u"renamed"));
    EXPECT_EQ(dialog.count, -40);
    EXPECT_EQ(dialog.enabled, BST_UNCHECKED);
    EXPECT_EQ(dialog.choice, 2);
}

TEST_F(DialogTest, TextThatIsNoNumberKeepsTheDialogOpen) {
    CFormDialog dialog(log);
    ScriptModalStep([](CDialog& running) {
        TypeText(running.m_hWnd, kCountEdit, u"12abc");
        PressButton(running.m_hWnd, IDOK);
    });
    ScriptModalStep([&](CDialog& running) {
        EXPECT_TRUE(running.IsModalLoopRunning());
        EXPECT_EQ(GetFocus(), ::GetDlgItem(running.m_hWnd, kCountEdit));
        auto boxes = haldor::ui::testing::TakeShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, u"Please enter an integer.");
        TypeText(running.m_hWnd, kCountEdit, u"99999999999");  // out of range
        PressButton(running.m_hWnd, IDOK);
    });
    ScriptModalStep([](CDialog& running) {
        EXPECT_EQ(haldor::ui::testing::TakeShownMessageBoxes().size(), 1u);
        TypeText(running.m_hWnd, kCountEdit, u"8");
        PressButton(running.m_hWnd, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.count, 8);
}

TEST_F(DialogTest, RadioGroupWithNoneCheckedReadsMinusOne) {
    CFormDialog dialog(log);
    dialog.choice = -1;
    ASSERT_TRUE(dialog.Create(kFormTemplate));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(CheckState(dialog.m_hWnd, kFirstRadio + i), BST_UNCHECKED);
    }
    dialog.choice = 7;
    EXPECT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.choice, -1);
    dialog.DestroyWindow();
}

// A trackbar stand-in that keeps only its position, for the slider exchange.
LRESULT PositionKeeper(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == TBM_SETPOS) {
        SetWindowLongPtrW(hwnd, 0, lParam);
        return 0;
    }
    if (message == TBM_GETPOS) {
        return GetWindowLongPtrW(hwnd, 0);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class CSliderDialog : public CDialog {
public:
    CSliderDialog() : CDialog(9004) {}
    int position = 35;
    CWnd slider;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, 50, slider);
        DDX_Slider(dx, 50, position);
    }
};

TEST_F(DialogTest, SliderAndControlExchange) {
    WNDCLASSW keeper{};
    keeper.lpfnWndProc = PositionKeeper;
    keeper.cbWndExtra = sizeof(LONG_PTR);
    keeper.lpszClassName = u"PositionKeeper";
    RegisterClassW(&keeper);
    DialogTemplate layout;
    layout.id = 9004;
    layout.style = WS_POPUP;
    layout.controls = {{50, u"PositionKeeper", u"", 0, 0, 50, 10, WS_VISIBLE, 0}};
    haldor::mfc::RegisterDialogTemplate(layout);

    CSliderDialog dialog;
    ASSERT_TRUE(dialog.Create(9004));
    HWND control = ::GetDlgItem(dialog.m_hWnd, 50);
    EXPECT_EQ(dialog.slider.m_hWnd, control);
    EXPECT_EQ(SendMessageW(control, TBM_GETPOS, 0, 0), 35);
    SendMessageW(control, TBM_SETPOS, TRUE, 61);
    EXPECT_TRUE(dialog.UpdateData());
    EXPECT_EQ(dialog.position, 61);
    dialog.DestroyWindow();
    EXPECT_EQ(dialog.slider.m_hWnd, nullptr) << "the bound control went with the dialog";
}

}  // namespace
