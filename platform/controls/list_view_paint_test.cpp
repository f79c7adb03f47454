#include <gtest/gtest.h>

#include "platform/controls/list_view_test_support.h"

namespace haldor::controls::testing {
namespace {

struct Stage {
    DWORD stage;
    int item;
    int subItem;
    bool operator==(const Stage&) const = default;
};

std::vector<Stage> CustomDrawStages() {
    std::vector<Stage> stages;
    for (const ParentMessage& entry : ParentRecorder::Get().Of(WM_NOTIFY)) {
        if (entry.code == NM_CUSTOMDRAW) {
            stages.push_back({entry.drawStage, entry.item, entry.subItem});
        }
    }
    return stages;
}

void Repaint(HWND list) {
    InvalidateRect(list, nullptr, TRUE);
    ui::testing::PumpUntilIdle();
}

TEST_F(ListViewTest, WithoutItemDrawOnlyThePaintStageIsAsked) {
    HWND list = CreateList(LVS_REPORT, 2);
    Repaint(list);
    EXPECT_EQ(CustomDrawStages(), (std::vector<Stage>{{CDDS_PREPAINT, 0, 0}}));
    ListViewState state = Read(list);
    ASSERT_EQ(state.painted.size(), 4u) << "two rows of two cells";
    EXPECT_EQ(state.painted[3].text, u"kind1");
}

TEST_F(ListViewTest, CustomDrawStagesComeInOrder) {
    HWND list = CreateList(LVS_REPORT, 2);
    Recorder().notifyAnswer = [](NMHDR* header) -> LRESULT {
        if (header->code != NM_CUSTOMDRAW) {
            return 0;
        }
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
        switch (draw->nmcd.dwDrawStage) {
            case CDDS_PREPAINT:
                return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
            case CDDS_ITEMPREPAINT:
                return draw->nmcd.dwItemSpec == 0 ? (CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT)
                                                  : CDRF_DODEFAULT;
            case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
                draw->clrText = RGB(200, 0, 0);
                return draw->iSubItem == 1 ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
            default:
                return CDRF_DODEFAULT;
        }
    };
    Repaint(list);
    const std::vector<Stage> expected = {
        {CDDS_PREPAINT, 0, 0},
        {CDDS_ITEMPREPAINT, 0, 0},
        {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0, 0},
        {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0, 1},
        {CDDS_ITEMPOSTPAINT | CDDS_SUBITEM, 0, 1},
        {CDDS_ITEMPOSTPAINT, 0, 0},
        {CDDS_ITEMPREPAINT, 1, 0},
        {CDDS_POSTPAINT, 0, 0},
    };
    EXPECT_EQ(CustomDrawStages(), expected);
    ListViewState state = Read(list);
    ASSERT_EQ(state.painted.size(), 4u);
    EXPECT_EQ(state.painted[0].textColor, RGB(200, 0, 0));
    EXPECT_EQ(state.painted[2].textColor, RGB(0, 0, 0));
}

TEST_F(ListViewTest, SkipDefaultLeavesTheRowToTheOwner) {
    HWND list = CreateList(LVS_REPORT, 2);
    Recorder().notifyAnswer = [](NMHDR* header) -> LRESULT {
        if (header->code != NM_CUSTOMDRAW) {
            return 0;
        }
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
            return CDRF_NOTIFYITEMDRAW;
        }
        return draw->nmcd.dwItemSpec == 1 ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
    };
    Repaint(list);
    ListViewState state = Read(list);
    ASSERT_EQ(state.painted.size(), 2u);
    EXPECT_EQ(state.painted[0].row, 0);
    EXPECT_EQ(state.painted[1].row, 0);
}

TEST_F(ListViewTest, ItemStagesCarryStateAndParam) {
    HWND list = CreateList(LVS_REPORT, 2);
    SetFocus(list);
    SetState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    std::vector<std::pair<UINT, LPARAM>> seen;
    Recorder().notifyAnswer = [&seen](NMHDR* header) -> LRESULT {
        if (header->code != NM_CUSTOMDRAW) {
            return 0;
        }
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
            return CDRF_NOTIFYITEMDRAW;
        }
        seen.emplace_back(draw->nmcd.uItemState, draw->nmcd.lItemlParam);
        return CDRF_DODEFAULT;
    };
    Repaint(list);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(0u, LPARAM{100}));
    EXPECT_EQ(seen[1], std::make_pair(CDIS_SELECTED | CDIS_FOCUS, LPARAM{101}));
}

TEST_F(ListViewTest, OnlyVisibleRowsArePainted) {
    HWND list = CreateList(LVS_REPORT, 20);
    SendMessageW(list, LVM_ENSUREVISIBLE, 19, FALSE);
    Repaint(list);
    ListViewState state = Read(list);
    ASSERT_FALSE(state.painted.empty());
    EXPECT_EQ(state.painted.front().row, 15);
    EXPECT_EQ(state.painted.back().row, 19);
}

}  // namespace
}  // namespace haldor::controls::testing
