// Grouping items of the scene the program view shows, on the running stand-ins: a picture fitted
// into its box keeps showing where it showed once the group no longer fits it.
#include <gtest/gtest.h>

#include <vector>

#include "common/util/text_helpers.h"
#include "items/item_creation.h"
#include "items/item_groups.h"
#include "items/item_rect_test_support.h"
#include "scenes/running_dialog_test_support.h"

namespace {

class SceneGroupsShownTest : public render_thread_testing::RunningDialogTest {};

TEST_F(SceneGroupsShownTest, AFittedPictureKeepsTheBoxItShowedIn) {
    CVideoPlaceConfig& scene = Scene(0);
    // A square picture fitted into the whole 64 by 36 canvas shows as a square in the middle.
    CVideoItem* fitted = AddPicture(scene, kRed, RectF{0, 0, 1, 1});
    fitted->keep_ar = 1;
    View(0).m_currentSceneRef.number = 0;
    {
        // A scene load marks the recordings under the outputs lock, which comes first.
        CAutoLock outputsLock(&dialog.m_outputsLock);
        CAutoLock lock(&dialog.m_renderLock);
        ASSERT_EQ(dialog.LoadSceneInView(0, 1, nullptr, 0), S_OK);
    }
    ASSERT_EQ(fitted->active, 1);
    fitted->UpdateRender();
    const RectF shown = fitted->targetContentRect;
    ExpectRect(shown, RectF{14.0f / 64, 0, 50.0f / 64, 1});

    CString list;
    GuidToString(list, fitted->id);
    ComPtr<CVideoItem> group;
    ASSERT_EQ(CreateGroupItem(&scene, ItemAddRequest{}, list.GetString(), 0, &group), S_OK);

    EXPECT_EQ(fitted->keep_ar, 0);
    EXPECT_EQ(fitted->active, 1);
    EXPECT_EQ(group->active, 1);
    // The new group covers the whole canvas, so the nested position is the canvas one.
    RectF inGroup = fitted->GetEffectiveRectEx();
    ExpectRect(inGroup, shown);
    group->GetSceneSourceBounds(inGroup);
    ExpectRect(inGroup, shown);
    ExpectRect(group->GetEffectiveRectEx(), shown);
}

TEST_F(SceneGroupsShownTest, ItemsAboveAndBelowTheGroupKeepTheirOrderWhileTheViewRenumbers) {
    CVideoPlaceConfig& scene = Scene(0);
    CVideoItem* a = AddPicture(scene, kRed, RectF{0, 0, 0.5f, 0.5f});
    CVideoItem* b = AddPicture(scene, kRed, RectF{0.5f, 0, 1, 0.5f});
    CVideoItem* c = AddPicture(scene, kRed, RectF{0, 0.5f, 0.5f, 1});
    CVideoItem* d = AddPicture(scene, kRed, RectF{0.5f, 0.5f, 1, 1});
    View(0).m_currentSceneRef.number = 0;
    {
        // A scene load marks the recordings under the outputs lock, which comes first.
        CAutoLock outputsLock(&dialog.m_outputsLock);
        CAutoLock lock(&dialog.m_renderLock);
        ASSERT_EQ(dialog.LoadSceneInView(0, 1, nullptr, 0), S_OK);
    }
    CString list;
    for (const CVideoItem* item : {a, c, d}) {
        CString id;
        GuidToString(id, item->id);
        list += list.IsEmpty() ? id : CString(u",") + id;
    }
    ItemAddRequest request;
    request.listPosition = 1;  // the group goes after b, between a and c
    ComPtr<CVideoItem> group;
    ASSERT_EQ(CreateGroupItem(&scene, request, list.GetString(), 0, &group), S_OK);

    std::vector<const CVideoItem*> outer;
    for (const ComPtr<CVideoItem>& item : scene.items) {
        outer.push_back(item.Get());
    }
    std::vector<const CVideoItem*> nested;
    for (const ComPtr<CVideoItem>& item : group->source->nestedScene->items) {
        nested.push_back(item.Get());
    }
    EXPECT_EQ(outer, (std::vector<const CVideoItem*>{b, group.Get()}));
    EXPECT_EQ(nested, (std::vector<const CVideoItem*>{a, c, d}));
}

}  // namespace
