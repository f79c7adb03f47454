#include <gtest/gtest.h>

#include "platform/controls/list_view_test_support.h"

namespace haldor::controls::testing {
namespace {

class ListViewLabelEditTest : public ListViewTest {
protected:
    struct EndNotice {
        int item;
        bool cancelled;
        std::u16string text;
    };
    // Answers LVN_BEGINLABELEDITW with `refuseBegin` and LVN_ENDLABELEDITW with `acceptEnd`,
    // and records what the end notice carried.
    void Answer(bool refuseBegin, bool acceptEnd) {
        Recorder().notifyAnswer = [this, refuseBegin, acceptEnd](NMHDR* header) -> LRESULT {
            if (header->code == LVN_BEGINLABELEDITW) {
                auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
                beginText_ = info->item.pszText ? info->item.pszText : u"";
                return refuseBegin;
            }
            if (header->code == LVN_ENDLABELEDITW) {
                auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
                ends_.push_back({info->item.iItem, info->item.pszText == nullptr,
                                 info->item.pszText ? info->item.pszText : u""});
                return acceptEnd;
            }
            return 0;
        };
    }
    HWND StartEditing(HWND list, int row) {
        SetFocus(list);
        auto edit = reinterpret_cast<HWND>(SendMessageW(list, LVM_EDITLABELW, row, 0));
        EXPECT_NE(edit, nullptr);
        return edit;
    }
    std::u16string beginText_;
    std::vector<EndNotice> ends_;
};

TEST_F(ListViewLabelEditTest, EnterKeepsTheTypedTextWhenTheOwnerAccepts) {
    HWND list = CreateList();
    Answer(false, true);
    HWND edit = StartEditing(list, 1);

    EXPECT_EQ(beginText_, u"row1");
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(GetParent(edit), list);
    EXPECT_EQ(SendMessageW(list, LVM_GETEDITCONTROL, 0, 0), reinterpret_cast<LRESULT>(edit));
    ListViewState state = Read(list);
    EXPECT_EQ(state.editingRow, 1);
    RECT label{LVIR_LABEL, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&label));
    RECT editRect{};
    GetWindowRect(edit, &editRect);
    POINT origin{label.left, label.top};
    ClientToScreen(list, &origin);
    EXPECT_EQ(editRect.left, origin.x);
    EXPECT_EQ(editRect.top, origin.y);

    Type(u"new name");  // the whole label was selected, so typing replaces it
    PressKey(VK_RETURN);

    ASSERT_EQ(ends_.size(), 1u);
    EXPECT_EQ(ends_[0].item, 1);
    EXPECT_FALSE(ends_[0].cancelled);
    EXPECT_EQ(ends_[0].text, u"new name");
    EXPECT_EQ(CellText(list, 1, 0), u"new name");
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(Read(list).editingRow, -1);
}

// The owner may fill and place the edit while it is asked; refusing takes the edit away again.
TEST_F(ListViewLabelEditTest, TheOwnerFindsTheEditWhenAskedAndRefusingDestroysIt) {
    HWND list = CreateList();
    HWND seen = nullptr;
    for (const bool refuse : {false, true}) {
        Recorder().notifyAnswer = [&](NMHDR* header) -> LRESULT {
            if (header->code != LVN_BEGINLABELEDITW) {
                return 0;
            }
            seen = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETEDITCONTROL, 0, 0));
            SetWindowTextW(seen, u"from owner");
            return refuse;
        };
        SetFocus(list);
        auto edit = reinterpret_cast<HWND>(SendMessageW(list, LVM_EDITLABELW, 0, 0));
        ASSERT_NE(seen, nullptr);
        if (refuse) {
            EXPECT_EQ(edit, nullptr);
            EXPECT_FALSE(IsWindow(seen));
            EXPECT_EQ(SendMessageW(list, LVM_GETEDITCONTROL, 0, 0), 0);
        } else {
            EXPECT_EQ(edit, seen);
            WCHAR text[32] = {};
            GetWindowTextW(edit, text, 32);
            EXPECT_EQ(std::u16string(text), u"from owner");
            SendMessageW(list, LVM_CANCELEDITLABEL, 0, 0);
        }
    }
}

TEST_F(ListViewLabelEditTest, OwnerRefusingTheEndKeepsTheOldText) {
    HWND list = CreateList();
    Answer(false, false);
    StartEditing(list, 0);
    Type(u"x");
    PressKey(VK_RETURN);
    ASSERT_EQ(ends_.size(), 1u);
    EXPECT_EQ(CellText(list, 0, 0), u"row0");
}

TEST_F(ListViewLabelEditTest, CancelAndEscapeEndWithoutText) {
    HWND list = CreateList();
    Answer(false, true);
    HWND edit = StartEditing(list, 2);
    Type(u"abc");
    EXPECT_EQ(SendMessageW(list, LVM_CANCELEDITLABEL, 0, 0), 0);
    ASSERT_EQ(ends_.size(), 1u);
    EXPECT_TRUE(ends_[0].cancelled);
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(CellText(list, 2, 0), u"row2");

    StartEditing(list, 2);
    Type(u"def");
    PressKey(VK_ESCAPE);
    ASSERT_EQ(ends_.size(), 2u);
    EXPECT_TRUE(ends_[1].cancelled);
    EXPECT_EQ(CellText(list, 2, 0), u"row2");
    // Cancelling with nothing being edited tells nobody.
    SendMessageW(list, LVM_CANCELEDITLABEL, 0, 0);
    EXPECT_EQ(ends_.size(), 2u);
}

TEST_F(ListViewLabelEditTest, LosingTheFocusKeepsTheEdit) {
    HWND list = CreateList();
    HWND button = CreateControl(WC_BUTTON, BS_PUSHBUTTON, {400, 10, 450, 30}, 5);
    Answer(false, true);
    StartEditing(list, 0);
    Type(u"kept");
    SetFocus(button);
    ASSERT_EQ(ends_.size(), 1u);
    EXPECT_FALSE(ends_[0].cancelled);
    EXPECT_EQ(CellText(list, 0, 0), u"kept");
    EXPECT_EQ(GetFocus(), button);
}

TEST_F(ListViewLabelEditTest, RefusedOrImpossibleEditsGiveNoWindow) {
    HWND list = CreateList();
    Answer(true, true);
    SetFocus(list);
    EXPECT_EQ(SendMessageW(list, LVM_EDITLABELW, 0, 0), 0) << "the owner refused";
    EXPECT_TRUE(ends_.empty());
    Answer(false, true);
    EXPECT_EQ(SendMessageW(list, LVM_EDITLABELW, 9, 0), 0) << "no such row";
    SetFocus(parent_);
    EXPECT_EQ(SendMessageW(list, LVM_EDITLABELW, 0, 0), 0) << "the list must have the focus";
    EXPECT_EQ(Read(list).labelEdit, nullptr);
}

TEST_F(ListViewLabelEditTest, DeletingTheEditedRowCancels) {
    HWND list = CreateList();
    Answer(false, true);
    HWND edit = StartEditing(list, 1);
    SendMessageW(list, LVM_DELETEITEM, 1, 0);
    ASSERT_EQ(ends_.size(), 1u);
    EXPECT_TRUE(ends_[0].cancelled);
    EXPECT_FALSE(IsWindow(edit));
}

TEST_F(ListViewLabelEditTest, DestroyingTheListWhileEditingIsSafe) {
    HWND list = CreateList();
    Answer(false, true);
    HWND edit = StartEditing(list, 1);
    DestroyWindow(list);
    EXPECT_FALSE(IsWindow(edit));
    ui::testing::PumpUntilIdle();
}

TEST_F(ListViewLabelEditTest, F2RenamesTheFocusedRowWithTheStyle) {
    HWND list = CreateList(LVS_REPORT | LVS_EDITLABELS);
    Answer(false, true);
    Click(list, LabelPoint(list, 2));
    PressKey(0x71);  // F2
    ListViewState state = Read(list);
    EXPECT_EQ(state.editingRow, 2);
    EXPECT_NE(state.labelEdit, nullptr);
}

}  // namespace
}  // namespace haldor::controls::testing
