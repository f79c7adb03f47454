// Groups seen from their scene: moving an item into a group keeps its look on the canvas, and
// the lists that name a group and its members resolve to the group operations' answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/group_test_support.h"

namespace {

using SceneGroupsTest = GroupTest;

TEST_F(SceneGroupsTest, MovingIntoAGroupKeepsTheLookOnTheCanvas) {
    struct Case {
        const char* name;
        RectF groupPosition;
        INT groupCanvas;
        INT groupMirrorY;  // rotate_y: 180 mirrors the group's picture left to right
        INT itemCanvas;
        INT expectedCanvas;
    };
    const Case cases[] = {
        {"a plain group over the canvas", {0, 0, 1, 1}, 0, 0, 0, 0},
        {"a group in the top-right quarter", {0.5f, 0, 1, 0.5f}, 0, 0, 0, 0},
        {"a quarter-turned group", {0.1f, 0.2f, 0.9f, 0.7f}, 90, 0, 0, 270},
        {"a 90 degree item into a 270 degree group", {0.2f, 0.1f, 0.8f, 0.9f}, 270, 0, 90, 180},
        {"a mirrored half-turned group", {0, 0.25f, 0.75f, 1}, 180, 180, 270, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<CVideoPlaceConfig> scene = NewScene(true);
        CVideoItem* item = AddPlaced(*scene, RectF{0.3f, 0.1f, 0.6f, 0.4f}, c.itemCanvas);
        CVideoItem* group = AddGroup(*scene);
        group->GetPosRect() = c.groupPosition;
        group->GetRotateCanvas() = c.groupCanvas;
        group->GetRotateY() = c.groupMirrorY;
        CVideoPlaceConfig& nested = *group->source->nestedScene;
        // A member already inside, so that the nested scene's bounds change with the move.
        CVideoItem* member = AddPlaced(nested, RectF{0.4f, 0.5f, 0.7f, 0.9f});
        const RectF itemBefore = Shown(*item, nullptr);
        const RectF memberBefore = Shown(*member, group);
        item->keep_ar = 1;
        item->zorder = 0;
        group->zorder = 1;

        ASSERT_EQ(scene->MoveItemIntoGroup(group, item), S_OK);

        ASSERT_EQ(scene->items.size(), 1u);
        ASSERT_EQ(nested.items.size(), 2u);
        EXPECT_EQ(nested.items.front().Get(), item) << "an item below the group goes in below";
        EXPECT_EQ(item->scene, &nested);
        EXPECT_EQ(item->keep_ar, 0);
        EXPECT_EQ(item->GetRotateCanvas(), c.expectedCanvas);
        ExpectRect(Shown(*item, group), itemBefore);
        ExpectRect(Shown(*member, group), memberBefore);

        // The preview draws the nested items through the group's content rectangle.
        group->UpdateRender();
        RectF drawn = item->GetEffectiveRectEx();
        group->MapRectFromNestedScene(drawn);
        ExpectRect(drawn, itemBefore);
    }
}

TEST_F(SceneGroupsTest, AnItemAboveTheGroupGoesInOnTop) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* group = AddGroup(*scene);
    CVideoItem* item = AddItem(*scene);
    CVideoPlaceConfig& nested = *group->source->nestedScene;
    CVideoItem* member = AddItem(nested);
    scene->RenumberZOrder();

    ASSERT_EQ(scene->MoveItemIntoGroup(group, item), S_OK);
    ASSERT_EQ(nested.items.size(), 2u);
    EXPECT_EQ(nested.items.front().Get(), member);
    EXPECT_EQ(nested.items.back().Get(), item);
}

TEST_F(SceneGroupsTest, MovingIntoAGroupBakesTheCurrentPresetAndDropsThePresets) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* item = AddPlaced(*scene, RectF{0, 0, 0.5f, 0.5f});
    CVideoItem* group = AddGroup(*scene);
    const GUID presetId = {0x12345678, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
    ComPtr<CVideoItemPreset> preset;
    item->FindPreset(presetId, &preset);
    ASSERT_TRUE(preset);
    preset->pos = RectF{0.5f, 0.5f, 1, 1};
    preset->rotate_canvas = 90;
    preset->alpha = 40;
    item->alpha_an = 0;  // not linked: the item's own alpha is what shows
    item->alpha = 90;
    scene->preset_id = presetId;
    const RectF shownBefore = Shown(*item, nullptr);
    ExpectRect(shownBefore, RectF{0.5f, 0.5f, 1, 1});

    ASSERT_EQ(scene->MoveItemIntoGroup(group, item), S_OK);

    EXPECT_TRUE(item->presets.empty());
    ExpectRect(RectF{item->pos_left, item->pos_top, item->pos_right, item->pos_bottom},
               shownBefore);
    EXPECT_EQ(item->rotate_canvas, 90);
    EXPECT_EQ(item->alpha, 90);
    ExpectRect(Shown(*item, group), shownBefore);
    EXPECT_TRUE(item->presets.empty()) << "reading the values makes no preset again";
}

TEST_F(SceneGroupsTest, MoveItemIntoGroupRefusesItemsOutsideTheSceneAndChangesNothing) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    ComPtr<CVideoPlaceConfig> other = NewScene(true);
    CVideoItem* item = AddPlaced(*scene, RectF{0.1f, 0.1f, 0.2f, 0.2f}, 90);
    CVideoItem* group = AddGroup(*scene);
    CVideoItem* plain = AddItem(*scene);
    CVideoItem* elsewhere = AddItem(*other);
    CVideoItem* otherGroup = AddGroup(*other);
    struct Case {
        const char* name;
        CVideoItem* group;
        CVideoItem* item;
    } const cases[] = {
        {"an item of another scene", group, elsewhere},
        {"a group of another scene", otherGroup, item},
        {"the group itself", group, group},
        {"an item that is no group", plain, item},
        {"no item", group, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scene->MoveItemIntoGroup(c.group, c.item), E_INVALIDARG);
        EXPECT_EQ(scene->items.size(), 3u);
        EXPECT_TRUE(group->source->nestedScene->items.empty());
        EXPECT_EQ(item->GetRotateCanvas(), 90);
        EXPECT_EQ(item->keep_ar, 1);
    }
}

TEST_F(SceneGroupsTest, ResolveGroupItemListAnswersForEachList) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* outsider = AddItem(*scene);
    CVideoItem* group = AddGroup(*scene);
    CVideoItem* first = AddItem(*group->source->nestedScene);
    CVideoItem* second = AddItem(*group->source->nestedScene);
    CVideoItem* sourceless = AddItem(*scene);
    sourceless->SetSource(nullptr);
    const CString g = Braced(group->id);
    const CString a = Braced(first->id);
    const CString b = Braced(second->id);
    const CString o = Braced(outsider->id);
    const CString n = Braced(sourceless->id);
    struct Case {
        const char* name;
        CString list;
        INT all;
        HRESULT expected;
        std::vector<const CVideoItem*> members;
    };
    const Case cases[] = {
        {"only the group", g, 0, S_FALSE, {}},
        {"one member", g + u"," + a, 0, S_OK, {first}},
        {"every member, named before and after the group",
         b + u"," + g + u"," + a,
         0,
         S_LIST_COVERS_GROUP,
         {second, first}},
        {"a repeated member counts once", g + u"," + a + u"," + a, 0, S_OK, {first}},
        {"white space around the list", CString(u"  ") + g + u"," + a + u"\t", 0, S_OK, {first}},
        {"an item outside the group", g + u"," + o, 0, E_INVALIDARG, {}},
        {"an empty piece names nothing", g + u",", 0, E_INVALIDARG, {}},
        {"no group", o + u"," + a, 0, E_INVALIDARG, {}},
        {"an item without source before the group", n + u"," + g, 0, E_INVALIDARG, {}},
        {"all with only the group", g, 1, S_OK, {first, second}},
        {"all naming every member in any order",
         g + u"," + b + u"," + a,
         1,
         S_LIST_COVERS_GROUP,
         {first, second}},
        {"all naming one member of two", g + u"," + a, 1, E_INVALIDARG, {}},
        {"all with an id left over", g + u"," + a + u"," + b + u"," + b, 1, E_INVALIDARG, {}},
        {"all with a text that is no id", g + u"," + a + u"," + b + u",x", 1, E_INVALIDARG, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<CVideoItem> found;
        std::vector<ComPtr<CVideoItem>> members;
        EXPECT_EQ(scene->ResolveGroupItemList(found, members, c.list.GetString(), c.all),
                  c.expected);
        EXPECT_EQ(found.Get(), FAILED(c.expected) ? nullptr : group);
        std::vector<const CVideoItem*> got;
        for (const ComPtr<CVideoItem>& member : members) {
            got.push_back(member.Get());
        }
        EXPECT_EQ(got, c.members);
    }
}

TEST_F(SceneGroupsTest, ResolveGroupItemListReadsAHugeListInOnePass) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* group = AddGroup(*scene);
    std::vector<CVideoItem*> members;
    for (int i = 0; i < 1000; ++i) {
        members.push_back(AddItem(*group->source->nestedScene));
    }
    // 200,000 ids, each naming a member: a look-up that walks the members per id would take
    // two hundred million steps.
    CString list = Braced(group->id);
    for (int i = 0; i < 200000; ++i) {
        list += u",";
        list += Braced(members[static_cast<std::size_t>(i) % members.size()]->id);
    }
    ComPtr<CVideoItem> found;
    std::vector<ComPtr<CVideoItem>> resolved;
    EXPECT_EQ(scene->ResolveGroupItemList(found, resolved, list.GetString(), 0),
              S_LIST_COVERS_GROUP);
    EXPECT_EQ(resolved.size(), members.size());
    EXPECT_EQ(scene->ResolveGroupItemList(found, resolved, list.GetString(), 1), E_INVALIDARG)
        << "every member named many times leaves ids over";
}

}  // namespace
