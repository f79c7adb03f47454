#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/button.h"
#include "platform/mfc/combo_box.h"
#include "platform/mfc/edit_ctrl.h"
#include "platform/mfc/image_list_ctrl.h"
#include "platform/mfc/list_ctrl.h"
#include "platform/mfc/message_map.h"
#include "platform/mfc/mfc_test_support.h"
#include "platform/mfc/scroll_bar.h"
#include "platform/mfc/slider_ctrl.h"
#include "platform/mfc/static_ctrl.h"
#include "platform/mfc/tool_tip_ctrl.h"

namespace {

using haldor::mfc::testing::Log;
using haldor::mfc::testing::MfcTest;
using haldor::ui::testing::InjectPointer;
using haldor::ui::testing::PointerAction;
using haldor::ui::testing::PumpUntilIdle;

constexpr int kWrapperButtonId = 40;
constexpr int kWrapperListId = 41;

class CParentWindow : public CWnd {
public:
    Log log;

protected:
    afx_msg void OnButton() { log.push_back("parent clicked"); }
    afx_msg void OnListClick(NMHDR* header, LRESULT*) {
        auto* activate = reinterpret_cast<NMITEMACTIVATE*>(header);
        log.push_back("parent list click " + std::to_string(activate->iItem));
    }
    afx_msg void OnHScroll(UINT code, UINT, CWnd* bar) {
        log.push_back("parent scroll " + std::to_string(code) + " from " +
                      std::to_string(bar != nullptr ? bar->GetDlgCtrlID() : -1));
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentWindow, CWnd)
ON_BN_CLICKED(kWrapperButtonId, &CParentWindow::OnButton)
ON_NOTIFY(NM_CLICK, kWrapperListId, &CParentWindow::OnListClick)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

// An owner-drawn button that toggles on its own clicks before its parent hears of them.
class CSkinButton : public CButton {
public:
    explicit CSkinButton(Log& log) : log_(log) {}
    std::vector<UINT> drawnStates;

    void DrawItem(DRAWITEMSTRUCT* drawItem) override { drawnStates.push_back(drawItem->itemState); }

protected:
    afx_msg BOOL OnClicked() {
        log_.push_back("button clicked");
        return FALSE;
    }

    DECLARE_MESSAGE_MAP()

private:
    Log& log_;
};

BEGIN_MESSAGE_MAP(CSkinButton, CButton)
ON_CONTROL_REFLECT_EX(BN_CLICKED, &CSkinButton::OnClicked)
END_MESSAGE_MAP()

class ControlWrappersTest : public MfcTest {
protected:
    void SetUp() override {
        MfcTest::SetUp();
        ASSERT_TRUE(RegisterControlClasses());
        ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                                    100, 400, 300, nullptr, nullptr));
    }

    // A click at a point of the parent's client area, as a user makes it.
    void ClickAt(POINT client) {
        parent.ClientToScreen(&client);
        InjectPointer(PointerAction::kLeftDown, client);
        InjectPointer(PointerAction::kLeftUp, client);
        PumpUntilIdle();
    }

    CParentWindow parent;
};

TEST_F(ControlWrappersTest, UserClickReachesTheButtonBeforeTheParent) {
    CSkinButton button(parent.log);
    ASSERT_TRUE(button.Create(u"Go", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 30), &parent,
                              kWrapperButtonId));
    ClickAt({20, 20});
    EXPECT_EQ(parent.log, Log({"button clicked", "parent clicked"}));
}

TEST_F(ControlWrappersTest, OwnerDrawnButtonDrawsThroughItsOwnObject) {
    CSkinButton button(parent.log);
    ASSERT_TRUE(button.Create(u"Go", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 30), &parent,
                              kWrapperButtonId));
    haldor::mfc::testing::TakeOwnerDrawCalls();
    button.drawnStates.clear();
    button.SetState(TRUE);
    PumpUntilIdle();
    ASSERT_FALSE(button.drawnStates.empty());
    EXPECT_TRUE(button.drawnStates.back() & ODS_SELECTED);
    auto calls = haldor::mfc::testing::TakeOwnerDrawCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().control, button.m_hWnd);
    EXPECT_EQ(calls.back().controlId, static_cast<UINT>(kWrapperButtonId));
}

TEST_F(ControlWrappersTest, CheckBoxAndStaticKeepTheirState) {
    CButton check;
    ASSERT_TRUE(check.Create(u"On", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 50, 10), &parent, 5));
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    EXPECT_EQ(parent.IsDlgButtonChecked(5), static_cast<UINT>(BST_CHECKED));
    parent.CheckDlgButton(5, BST_UNCHECKED);
    EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
    CStatic label;
    ASSERT_TRUE(label.Create(u"Volume", WS_VISIBLE, CRect(0, 20, 50, 30), &parent, 6));
    CString text;
    EXPECT_EQ(parent.GetDlgItemText(6, text), 6);
    EXPECT_EQ(text, CString(u"Volume"));
}

TEST_F(ControlWrappersTest, EditSelectionAndReplacement) {
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 7));
    edit.SetWindowText(u"hello world");
    edit.SetSel(6, 11);
    int start = 0;
    int end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 11);
    edit.ReplaceSel(u"there");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(u"hello there"));
    edit.SetLimitText(20);
    EXPECT_EQ(edit.GetLimitText(), 20u);
    parent.SetDlgItemInt(7, static_cast<UINT>(-15));
    BOOL translated = FALSE;
    EXPECT_EQ(static_cast<int>(parent.GetDlgItemInt(7, &translated)), -15);
    EXPECT_TRUE(translated);
    edit.SetWindowText(u"12x");
    EXPECT_EQ(parent.GetDlgItemInt(7, &translated), 0u);
    EXPECT_FALSE(translated);
}

TEST_F(ControlWrappersTest, ComboBoxItemsAndSelection) {
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE, CRect(0, 0, 100, 100), &parent, 8));
    EXPECT_EQ(combo.AddString(u"720p"), 0);
    EXPECT_EQ(combo.AddString(u"1080p"), 1);
    EXPECT_EQ(combo.InsertString(0, u"480p"), 0);
    combo.SetItemData(2, 1080);
    EXPECT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.FindStringExact(-1, u"1080p"), 2);
    EXPECT_EQ(combo.GetItemData(2), 1080u);
    combo.SetCurSel(1);
    EXPECT_EQ(combo.GetCurSel(), 1);
    CString text;
    combo.GetLBText(1, text);
    EXPECT_EQ(text, CString(u"720p"));
    combo.GetLBText(9, text);
    EXPECT_TRUE(text.IsEmpty());
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
}

TEST_F(ControlWrappersTest, SliderRangeAndPosition) {
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_VISIBLE, CRect(0, 0, 200, 30), &parent, 9));
    slider.SetRange(0, 100);
    slider.SetPos(140);
    EXPECT_EQ(slider.GetRangeMin(), 0);
    EXPECT_EQ(slider.GetRangeMax(), 100);
    EXPECT_EQ(slider.GetPos(), 100) << "clamped to the range";
    slider.SetPageSize(10);
    EXPECT_EQ(slider.GetPageSize(), 10);
    CRect channel;
    slider.GetChannelRect(&channel);
    EXPECT_GT(channel.Width(), 0);
}

TEST_F(ControlWrappersTest, ScrollBarInfoRoundTrips) {
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(0, 0, 200, 16), &parent, 10));
    SCROLLINFO info{};
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 10;
    info.nPos = 30;
    EXPECT_TRUE(bar.SetScrollInfo(&info));
    SCROLLINFO read{};
    ASSERT_TRUE(bar.GetScrollInfo(&read));
    EXPECT_EQ(read.nMax, 99);
    EXPECT_EQ(read.nPage, 10u);
    EXPECT_EQ(bar.GetScrollPos(), 30);
    EXPECT_FALSE(bar.SetScrollInfo(nullptr));
}

TEST_F(ControlWrappersTest, ListRowsCellsAndStates) {
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, kWrapperListId));
    EXPECT_EQ(list.InsertColumn(0, u"Name", LVCFMT_LEFT, 120), 0);
    EXPECT_EQ(list.InsertColumn(1, u"Kind", LVCFMT_LEFT, 80), 1);
    EXPECT_EQ(list.InsertItem(0, u"camera"), 0);
    EXPECT_EQ(list.InsertItem(LVIF_TEXT | LVIF_PARAM, 1, u"clip", 0, 0, 0, 77), 1);
    EXPECT_TRUE(list.SetItemText(1, 1, u"media"));
    EXPECT_EQ(list.GetItemText(1, 0), CString(u"clip"));
    EXPECT_EQ(list.GetItemText(1, 1), CString(u"media"));
    EXPECT_EQ(list.GetItemText(5, 0), CString());
    EXPECT_EQ(list.GetItemData(1), 77u);
    LVFINDINFOW find{};
    find.flags = LVFI_PARAM;
    find.lParam = 77;
    EXPECT_EQ(list.FindItem(&find), 1);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    CRect row;
    ASSERT_TRUE(list.GetItemRect(1, &row, LVIR_BOUNDS));
    UINT flags = 0;
    EXPECT_EQ(list.HitTest(row.CenterPoint(), &flags), 1);
    EXPECT_TRUE(flags & LVHT_ONITEM);
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemCount(), 1);
}

TEST_F(ControlWrappersTest, ListClickIsNotifiedToTheParent) {
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, kWrapperListId));
    list.InsertColumn(0, u"Name", LVCFMT_LEFT, 200);
    list.InsertItem(0, u"first");
    list.InsertItem(1, u"second");
    CRect row;
    ASSERT_TRUE(list.GetItemRect(1, &row, LVIR_BOUNDS));
    ClickAt(row.CenterPoint());
    EXPECT_EQ(parent.log, Log({"parent list click 1"}));
}

TEST_F(ControlWrappersTest, LabelEditGivesAnEditObject) {
    CListCtrl list;
    ASSERT_TRUE(
        list.Create(WS_VISIBLE | LVS_EDITLABELS, CRect(0, 0, 300, 200), &parent, kWrapperListId));
    list.InsertColumn(0, u"Name", LVCFMT_LEFT, 200);
    list.InsertItem(0, u"scene");
    EXPECT_EQ(list.EditLabel(0), nullptr) << "only a list with the focus edits";
    list.SetFocus();
    CEdit* edit = list.EditLabel(0);
    ASSERT_NE(edit, nullptr);
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(text, CString(u"scene"));
    list.CancelEditLabel();
    EXPECT_EQ(list.GetEditControl(), nullptr);
}

TEST_F(ControlWrappersTest, TooltipToolsAreRecorded) {
    CButton button;
    ASSERT_TRUE(button.Create(u"Go", WS_VISIBLE, CRect(0, 0, 20, 20), &parent, kWrapperButtonId));
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&parent));
    EXPECT_TRUE(tips.AddTool(&button, u"Start streaming"));
    tips.UpdateTipText(u"Stop streaming", &button);
    EXPECT_EQ(tips.GetToolCount(), 1);
    haldor::controls::testing::TooltipState state;
    ASSERT_TRUE(haldor::controls::testing::ReadTooltip(tips.m_hWnd, state));
    ASSERT_EQ(state.tools.size(), 1u);
    EXPECT_EQ(state.tools[0].text, u"Stop streaming");
    tips.DelTool(&button);
    EXPECT_EQ(tips.GetToolCount(), 0);
}

TEST_F(ControlWrappersTest, ImageListOwnsItsHandle) {
    HIMAGELIST handle;
    {
        CImageList images;
        ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32, 2, 2));
        handle = images.m_hImageList;
        EXPECT_EQ(images.GetImageCount(), 0);
        EXPECT_FALSE(images.Create(16, 16, ILC_COLOR32, 2, 2)) << "already holds a list";
    }
    EXPECT_FALSE(ImageList_Destroy(handle)) << "destroyed with its object";
}

// A parent that colours its static labels, and a control that colours itself.
class CColourParent : public CWnd {
public:
    HBRUSH labelBrush = CreateSolidBrush(RGB(0x4D, 0x4D, 0x4D));
    ~CColourParent() override {
        DestroyWindow();
        DeleteObject(labelBrush);
    }

protected:
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
        if (ctlColor == CTLCOLOR_STATIC && wnd->GetDlgCtrlID() == 1) {
            dc->SetTextColor(RGB(255, 255, 255));
            return labelBrush;
        }
        return CWnd::OnCtlColor(dc, wnd, ctlColor);
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColourParent, CWnd)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

class CSelfColouredStatic : public CStatic {
public:
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    UINT kind = 99;
    ~CSelfColouredStatic() override {
        DestroyWindow();
        DeleteObject(brush);
    }

protected:
    afx_msg HBRUSH CtlColor(CDC*, UINT ctlColor) {
        kind = ctlColor;
        return brush;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfColouredStatic, CStatic)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

TEST_F(ControlWrappersTest, ControlColoursComeFromTheParentOrTheControlItself) {
    CColourParent colours;
    ASSERT_TRUE(
        colours.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    CStatic label;
    ASSERT_TRUE(label.Create(u"Label", WS_VISIBLE, CRect(0, 0, 50, 20), &colours, 1));
    CSelfColouredStatic own;
    ASSERT_TRUE(own.Create(u"Own", WS_VISIBLE, CRect(0, 30, 50, 50), &colours, 2));
    haldor::mfc::testing::TakeColourRequests();
    label.Invalidate();
    label.UpdateWindow();
    own.Invalidate();
    own.UpdateWindow();
    auto requests = haldor::mfc::testing::TakeColourRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].control, label.m_hWnd);
    EXPECT_EQ(haldor::mfc::testing::BrushColour(requests[0].brush), RGB(0x4D, 0x4D, 0x4D));
    EXPECT_EQ(requests[1].control, own.m_hWnd);
    EXPECT_EQ(haldor::mfc::testing::BrushColour(requests[1].brush), RGB(10, 20, 30));
    EXPECT_EQ(own.kind, CTLCOLOR_STATIC);
    EXPECT_EQ(haldor::mfc::testing::BrushColour(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))),
              CLR_INVALID);
}

}  // namespace
