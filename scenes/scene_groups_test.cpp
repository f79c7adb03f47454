// Groups seen from their scene: moving an item into a group keeps its look on the canvas, and
// the lists that name a group and its members resolve to the group operations' answers.
#include <gtest/gtest.h>

#include <map>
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

TEST_F(SceneGroupsTest, AnItemMovedInAndOutAgainShowsWhereAndAsItShowedBefore) {
    struct Case {
        const char* name;
        RectF groupPosition;
        INT groupCanvas;
        INT itemCanvas;
        INT insideCanvas;
    };
    const Case cases[] = {
        {"a plain group", {0, 0, 1, 1}, 0, 0, 0},
        {"a 90 degree item through a 270 degree group", {0.2f, 0.1f, 0.8f, 0.9f}, 270, 90, 180},
        {"a half-turned group in a corner", {0.5f, 0.5f, 1, 1}, 180, 270, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<CVideoPlaceConfig> scene = NewScene(true);
        CVideoItem* below = AddItem(*scene);
        CVideoItem* item = AddPlaced(*scene, RectF{0.3f, 0.1f, 0.6f, 0.4f}, c.itemCanvas);
        CVideoItem* group = AddGroup(*scene);
        CVideoItem* above = AddItem(*scene);
        group->GetPosRect() = c.groupPosition;
        group->GetRotateCanvas() = c.groupCanvas;
        AddPlaced(*group->source->nestedScene, RectF{0.4f, 0.5f, 0.7f, 0.9f});
        scene->RenumberZOrder();
        const RectF shownBefore = Shown(*item, nullptr);
        ASSERT_EQ(scene->MoveItemIntoGroup(group, item), S_OK);
        ASSERT_EQ(item->GetRotateCanvas(), c.insideCanvas);
        item->keep_ar = 1;

        ASSERT_EQ(scene->MoveItemOutOfGroup(group, item), S_OK);

        EXPECT_EQ(item->scene, scene.Get());
        EXPECT_EQ(item->keep_ar, 0);
        EXPECT_EQ(item->GetRotateCanvas(), c.itemCanvas);
        ExpectRect(Shown(*item, nullptr), shownBefore);
        EXPECT_EQ(group->source->nestedScene->items.size(), 1u);
        const std::vector<CVideoItem*> expectedOrder = {below, item, group, above};
        std::vector<CVideoItem*> order;
        for (const ComPtr<CVideoItem>& listed : scene->items) {
            order.push_back(listed.Get());
        }
        EXPECT_EQ(order, expectedOrder) << "the item lands directly below the group";
    }
}

TEST_F(SceneGroupsTest, MovingOutOfAGroupKeepsThePresets) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* group = AddGroup(*scene);
    CVideoItem* member = AddPlaced(*group->source->nestedScene, RectF{0, 0, 0.5f, 0.5f});
    const GUID presetId = {0x2468ACE0, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
    ComPtr<CVideoItemPreset> preset;
    member->FindPreset(presetId, &preset);
    ASSERT_TRUE(preset);
    preset->alpha = 40;

    ASSERT_EQ(scene->MoveItemOutOfGroup(group, member), S_OK);

    ASSERT_EQ(member->presets.size(), 1u);
    EXPECT_EQ(member->presets.front()->id, presetId);
    EXPECT_EQ(member->presets.front()->alpha, 40);
}

TEST_F(SceneGroupsTest, MoveItemOutOfGroupRefusesWhatIsNotInTheGroup) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    ComPtr<CVideoPlaceConfig> other = NewScene(true);
    CVideoItem* group = AddGroup(*scene);
    CVideoItem* member = AddPlaced(*group->source->nestedScene, RectF{0.1f, 0.1f, 0.2f, 0.2f}, 90);
    CVideoItem* plain = AddItem(*scene);
    CVideoItem* otherGroup = AddGroup(*other);
    CVideoItem* otherMember = AddItem(*otherGroup->source->nestedScene);
    struct Case {
        const char* name;
        CVideoItem* group;
        CVideoItem* item;
    } const cases[] = {
        {"an item of this scene, not of the group", group, plain},
        {"a group of another scene", otherGroup, otherMember},
        {"a member of another group", group, otherMember},
        {"an item that is no group", plain, member},
        {"no item", group, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scene->MoveItemOutOfGroup(c.group, c.item), E_INVALIDARG);
        EXPECT_EQ(scene->items.size(), 2u);
        EXPECT_EQ(group->source->nestedScene->items.size(), 1u);
        EXPECT_EQ(member->GetRotateCanvas(), 90);
    }
}

TEST_F(SceneGroupsTest, RemoveItemsFromGroupAnswersAndMovesByTheList) {
    struct Case {
        const char* name;
        const char* list;  // g: the group, a, b, c: its members in stacking order, o: an outsider
        INT all;
        HRESULT expected;
        const char* sceneOrder;  // this scene's items afterwards, bottom to top
    };
    const Case cases[] = {
        {"only the group's id", "g", 0, S_FALSE, "og"},
        {"one member", "g,b", 0, S_OK, "obg"},
        {"two members named top first keep their stacking", "c,g,a", 0, S_OK, "oacg"},
        {"every member", "g,a,b,c", 0, S_LIST_COVERS_GROUP, "oabcg"},
        {"an item outside the group moves nothing", "g,a,o", 0, E_INVALIDARG, "og"},
        {"all with only the group's id", "g", 1, S_OK, "oabcg"},
        {"all naming every member", "g,c,b,a", 1, S_LIST_COVERS_GROUP, "oabcg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<CVideoPlaceConfig> scene = NewScene(true);
        CVideoItem* outsider = AddItem(*scene);
        CVideoItem* group = AddGroup(*scene);
        CVideoPlaceConfig& nested = *group->source->nestedScene;
        std::map<char, CVideoItem*> named = {{'g', group}, {'o', outsider}};
        for (char letter : std::string("abc")) {
            named[letter] = AddItem(nested);
        }
        CString list;
        for (const char* letter = c.list; *letter != 0; ++letter) {
            if (*letter != ',') {
                list += Braced(named.at(*letter)->id);
            } else {
                list += u",";
            }
        }
        ComPtr<CVideoItem> found;
        EXPECT_EQ(scene->RemoveItemsFromGroup(list.GetString(), c.all, found), c.expected);
        EXPECT_EQ(found.Get(), FAILED(c.expected) ? nullptr : group);
        std::string order;
        for (const ComPtr<CVideoItem>& item : scene->items) {
            for (const auto& [letter, item2] : named) {
                if (item2 == item.Get()) {
                    order += letter;
                }
            }
        }
        EXPECT_EQ(order, c.sceneOrder);
        for (const ComPtr<CVideoItem>& item : scene->items) {
            EXPECT_EQ(item->scene, scene.Get());
        }
    }
}

TEST_F(SceneGroupsTest, FindGroupOfNamesTheGroupThatHoldsEveryListedItem) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* outsider = AddItem(*scene);
    CVideoItem* first = AddGroup(*scene);
    CVideoItem* second = AddGroup(*scene);
    CVideoItem* a = AddItem(*first->source->nestedScene);
    CVideoItem* b = AddItem(*first->source->nestedScene);
    CVideoItem* c = AddItem(*second->source->nestedScene);
    CVideoItem* deep = AddGroup(*second->source->nestedScene);
    CVideoItem* deeper = AddItem(*deep->source->nestedScene);
    const CString A = Braced(a->id);
    struct Case {
        const char* name;
        CString list;
        HRESULT expected;
        CVideoItem* group;
    };
    const Case cases[] = {
        {"one member", A, S_OK, first},
        {"two members of one group", Braced(b->id) + u"," + A, S_OK, first},
        {"a member of the second group", Braced(c->id), S_OK, second},
        {"members of two groups", A + u"," + Braced(c->id), E_INVALIDARG, nullptr},
        {"an item of the scene itself", Braced(outsider->id), E_INVALIDARG, nullptr},
        {"an item two groups down", Braced(deeper->id), E_INVALIDARG, nullptr},
        {"an empty list", u"  ", E_INVALIDARG, nullptr},
        {"a text that is no id", A + u",x", E_INVALIDARG, nullptr},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        ComPtr<CVideoItem> found;
        EXPECT_EQ(scene->FindGroupOf(found, t.list.GetString()), t.expected);
        EXPECT_EQ(found.Get(), t.group);
    }
}

}  // namespace
