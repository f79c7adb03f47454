// Making group items: the checks before a group change, a new group from a scene's items, items
// added to an existing group, and the item's forwarding members.
#include <gtest/gtest.h>

#include <vector>

#include "items/item_creation.h"
#include "items/item_groups.h"
#include "scenes/group_test_support.h"
#include "scenes/scene_use_ref.h"

namespace {

class ItemGroupsTest : public GroupTest {
protected:
    static std::vector<const CVideoItem*> Order(const CVideoPlaceConfig& scene) {
        std::vector<const CVideoItem*> order;
        for (const ComPtr<CVideoItem>& item : scene.items) {
            order.push_back(item.Get());
        }
        return order;
    }
};

TEST_F(ItemGroupsTest, CanGroupItemsAnswersForEachList) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* a = AddItem(*scene);
    CVideoItem* b = AddItem(*scene);
    CVideoItem* group = AddGroup(*scene);
    CVideoItem* secondGroup = AddGroup(*scene);
    CVideoItem* inGroup = AddItem(*group->source->nestedScene);
    CVideoItem* sourceless = AddItem(*scene);
    sourceless->SetSource(nullptr);
    CVideoItem* sceneless = AddGroup(*scene);
    sceneless->source->nestedScene.Reset();
    const CString unknown = u"{01234567-89AB-CDEF-0123-456789ABCDEF}";
    struct Case {
        const char* name;
        CString list;
        INT addToExisting;
        HRESULT expected;
    };
    const Case cases[] = {
        {"two items", List({a, b}), 0, S_OK},
        {"white space around the list", CString(u" ") + List({a}) + u"\r\n", 0, S_OK},
        {"an empty list", u"", 0, E_INVALIDARG},
        {"an unknown id", List({a}) + u"," + unknown, 0, E_INVALIDARG},
        {"a text that is no id", List({a}) + u",item", 0, E_INVALIDARG},
        {"an empty piece", List({a}) + u",", 0, E_INVALIDARG},
        {"an item inside a group", List({inGroup}), 0, E_INVALIDARG},
        {"an item without source", List({a, sourceless}), 0, E_INVALIDARG},
        {"a group without the flag", List({a, group}), 0, E_INVALIDARG},
        {"items joining a group", List({group, a, b}), 1, S_OK},
        {"the group named after its items", List({a, group}), 1, S_OK},
        {"no group to join", List({a, b}), 1, E_INVALIDARG},
        {"the group named twice", List({group, a, group}), 1, E_INVALIDARG},
        {"two groups", List({group, secondGroup, a}), 1, E_INVALIDARG},
        {"only the group", List({group}), 1, E_INVALIDARG},
        {"a group without a scene", List({sceneless, a}), 1, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanGroupItems(scene.Get(), c.list.GetString(), c.addToExisting), c.expected);
    }
}

TEST_F(ItemGroupsTest, CanUngroupItemsAnswersWhatTheSceneResolves) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* group = AddGroup(*scene);
    CVideoItem* member = AddItem(*group->source->nestedScene);
    CVideoItem* outsider = AddItem(*scene);
    EXPECT_EQ(CanUngroupItems(scene.Get(), List({group}).GetString(), 0), S_FALSE);
    EXPECT_EQ(CanUngroupItems(scene.Get(), List({group, member}).GetString(), 0),
              S_LIST_COVERS_GROUP);
    EXPECT_EQ(CanUngroupItems(scene.Get(), List({group}).GetString(), 1), S_OK);
    EXPECT_EQ(CanUngroupItems(scene.Get(), List({group, outsider}).GetString(), 1), E_INVALIDARG);
    EXPECT_EQ(scene->items.size(), 2u) << "a check moves nothing";
    EXPECT_EQ(group->source->nestedScene->items.size(), 1u);
}

TEST_F(ItemGroupsTest, ANewGroupTakesTheItemsAboveTheHighestOfThemWithTheirLook) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* a = AddPlaced(*scene, RectF{0.1f, 0.1f, 0.4f, 0.3f}, 90);
    CVideoItem* b = AddPlaced(*scene, RectF{0.5f, 0.5f, 0.9f, 0.8f});
    CVideoItem* c = AddPlaced(*scene, RectF{0.2f, 0.6f, 0.6f, 1.0f}, 270);
    CVideoItem* d = AddItem(*scene);
    const RectF aBefore = Shown(*a, nullptr);
    const RectF cBefore = Shown(*c, nullptr);

    ComPtr<CVideoItem> group;
    ASSERT_EQ(
        CreateGroupItem(scene.Get(), ItemAddRequest{u"test"}, List({c, a}).GetString(), 0, &group),
        S_OK);

    ASSERT_TRUE(group);
    EXPECT_EQ(Order(*scene), (std::vector<const CVideoItem*>{b, group.Get(), d}));
    EXPECT_EQ(group->source->type, SOURCE_KIND_GROUP);
    EXPECT_EQ(group->source->name, CString(u"Group"));
    EXPECT_EQ(group->keep_ar, 0);
    CVideoPlaceConfig& nested = *group->source->nestedScene;
    EXPECT_EQ(Order(nested), (std::vector<const CVideoItem*>{a, c})) << "stacking kept";
    EXPECT_EQ(a->scene, &nested);
    EXPECT_EQ(a->GetRotateCanvas(), 90);
    EXPECT_EQ(c->GetRotateCanvas(), 270);
    ExpectRect(Shown(*a, group.Get()), aBefore);
    ExpectRect(Shown(*c, group.Get()), cBefore);
    // The group's box covers what its items cover.
    ExpectRect(group->GetEffectiveRectEx(), RectF{0.1f, 0.1f, 0.6f, 1.0f});
}

TEST_F(ItemGroupsTest, TheRequestsListPositionPlacesTheNewGroup) {
    struct Case {
        const char* name;
        INT listPosition;
        size_t expectedIndex;  // in the final list a, group, c, d or a, c, d, group
    };
    const Case cases[] = {
        {"derived: just above the grouped item", -1, 1},
        {"after the first item", 0, 1},
        {"after the last item", 3, 3},
        {"past the end", 9, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<CVideoPlaceConfig> scene = NewScene(true);
        AddItem(*scene);
        CVideoItem* b = AddItem(*scene);
        AddItem(*scene);
        AddItem(*scene);
        ItemAddRequest request{u"test"};
        request.listPosition = c.listPosition;
        ComPtr<CVideoItem> group;
        ASSERT_EQ(CreateGroupItem(scene.Get(), request, List({b}).GetString(), 0, &group), S_OK);
        const std::vector<const CVideoItem*> order = Order(*scene);
        ASSERT_EQ(order.size(), 4u);
        EXPECT_EQ(order[c.expectedIndex], group.Get());
        EXPECT_EQ(Order(*group->source->nestedScene), (std::vector<const CVideoItem*>{b}));
    }
}

TEST_F(ItemGroupsTest, AnEmptyListMakesAnEmptyGroupAtTheEnd) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* a = AddItem(*scene);
    ComPtr<CVideoItem> first;
    ComPtr<CVideoItem> second;
    ASSERT_EQ(CreateGroupItem(scene.Get(), ItemAddRequest{}, u"", 0, &first), S_OK);
    ASSERT_EQ(CreateGroupItem(scene.Get(), ItemAddRequest{}, u"  ", 0, &second), S_OK);
    EXPECT_EQ(Order(*scene), (std::vector<const CVideoItem*>{a, first.Get(), second.Get()}));
    EXPECT_TRUE(first->source->nestedScene->items.empty());
    EXPECT_EQ(first->source->name, CString(u"Group"));
    EXPECT_EQ(second->source->name, CString(u"Group (1)"));
    ExpectRect(first->GetEffectiveRectEx(), RectF{0, 0, 1, 1});
}

TEST_F(ItemGroupsTest, ItemsJoinAnExistingGroupBelowAndAboveItsMembersInStackingOrder) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* a = AddPlaced(*scene, RectF{0, 0, 0.2f, 0.2f});
    CVideoItem* b = AddPlaced(*scene, RectF{0.1f, 0.1f, 0.3f, 0.3f}, 90);
    CVideoItem* group = AddGroup(*scene);
    group->GetPosRect() = RectF{0.2f, 0.1f, 0.9f, 0.8f};
    group->GetRotateCanvas() = 270;
    CVideoItem* c = AddPlaced(*scene, RectF{0.6f, 0.6f, 1, 1});
    CVideoItem* d = AddPlaced(*scene, RectF{0.5f, 0.2f, 0.7f, 0.4f});
    CVideoItem* member = AddPlaced(*group->source->nestedScene, RectF{0.3f, 0.3f, 0.6f, 0.6f});
    const RectF memberBefore = Shown(*member, group);
    const RectF bBefore = Shown(*b, nullptr);
    const RectF dBefore = Shown(*d, nullptr);

    ComPtr<CVideoItem> joined;
    ASSERT_EQ(CreateGroupItem(scene.Get(), ItemAddRequest{}, List({group, d, a, c, b}).GetString(),
                              1, &joined),
              S_OK);

    EXPECT_EQ(joined.Get(), group);
    EXPECT_EQ(Order(*scene), (std::vector<const CVideoItem*>{group}));
    EXPECT_EQ(Order(*group->source->nestedScene),
              (std::vector<const CVideoItem*>{a, b, member, c, d}));
    EXPECT_EQ(b->GetRotateCanvas(), 180);
    ExpectRect(Shown(*b, group), bBefore);
    ExpectRect(Shown(*d, group), dBefore);
    ExpectRect(Shown(*member, group), memberBefore);
}

TEST_F(ItemGroupsTest, AFailedCheckOrAClosedSceneChangesNothing) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* a = AddItem(*scene);
    CVideoItem* group = AddGroup(*scene);
    const CString list = List({group, a});
    ComPtr<CVideoItem> made;
    EXPECT_EQ(CreateGroupItem(scene.Get(), ItemAddRequest{}, list.GetString(), 0, &made),
              E_INVALIDARG);
    EXPECT_EQ(CreateGroupItem(scene.Get(), ItemAddRequest{}, List({a}).GetString(), 1, &made),
              E_INVALIDARG);
    scene->placeholder = true;
    EXPECT_EQ(CreateGroupItem(scene.Get(), ItemAddRequest{}, list.GetString(), 1, &made), E_FAIL);
    EXPECT_EQ(CreateGroupItem(scene.Get(), ItemAddRequest{}, u"", 0, &made), E_FAIL);
    EXPECT_FALSE(made);
    EXPECT_EQ(Order(*scene), (std::vector<const CVideoItem*>{a, group}));
    EXPECT_TRUE(group->source->nestedScene->items.empty());
}

TEST_F(ItemGroupsTest, AGroupMadeInAShownSceneRunsAndShowsItsItems) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* a = AddItem(*scene, u"logo.png", SOURCE_KIND_PICTURE);
    CVideoPlaceConfig* nested = nullptr;
    {
        SceneUseRef view;
        view.Assign(scene.Get(), 0);
        ASSERT_EQ(a->active, 1);
        ComPtr<CVideoItem> group;
        ASSERT_EQ(CreateGroupItem(scene.Get(), ItemAddRequest{}, List({a}).GetString(), 0, &group),
                  S_OK);
        nested = group->source->nestedScene.Get();
        EXPECT_EQ(group->active, 1);
        EXPECT_EQ(group->holdHidden, 0);
        EXPECT_EQ(group->source->sceneUse.Get(), nested) << "the group uses its nested scene";
        EXPECT_GT(nested->shownUses + nested->hiddenUses, 0);
        EXPECT_EQ(a->active, 1);
    }
    EXPECT_EQ(a->active, 0) << "the items stop with the scene";
    EXPECT_EQ(nested->shownUses + nested->hiddenUses, 0);
}

TEST_F(ItemGroupsTest, CreateGroupMakesAGroupAndAddToGroupJoinsTheNamedOne) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* a = AddItem(*scene);
    CVideoItem* b = AddItem(*scene);
    ComPtr<CVideoItem> group;
    ASSERT_EQ(CVideoItem::CreateGroup(scene.Get(), ItemAddRequest{}, List({a}).GetString(), &group),
              S_OK);
    EXPECT_EQ(Order(*scene), (std::vector<const CVideoItem*>{group.Get(), b}));

    const CString joining = List({group.Get(), b});
    ComPtr<CVideoItem> made;
    EXPECT_EQ(CVideoItem::CreateGroup(scene.Get(), ItemAddRequest{}, joining.GetString(), &made),
              E_INVALIDARG)
        << "a new group never takes a group";
    ComPtr<CVideoItem> joined;
    ASSERT_EQ(CVideoItem::AddToGroup(scene.Get(), ItemAddRequest{}, joining.GetString(), &joined),
              S_OK);
    EXPECT_EQ(joined, group);
    EXPECT_EQ(Order(*scene), (std::vector<const CVideoItem*>{group.Get()}));
    EXPECT_EQ(Order(*group->source->nestedScene), (std::vector<const CVideoItem*>{a, b}));
}

TEST_F(ItemGroupsTest, CreateItemFromSpecEntersTheListCountedFromTheEnd) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* a = AddItem(*scene);
    CVideoItem* b = AddItem(*scene);
    struct Case {
        const char* name;
        INT listPosition;
        size_t expectedIndex;
    };
    const Case cases[] = {
        {"0 puts it at the end", 0, 2},
        {"the item count puts it first", 2, 0},
        {"1 puts it below the last", 1, 1},
        {"-1 puts it at the end", -1, 2},
        {"past the count puts it at the end", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemAddRequest request{u"test"};
        request.listPosition = c.listPosition;
        ComPtr<CVideoItem> item;
        ASSERT_EQ(CreateItemFromSpec(scene.Get(), request, u"clip.mp4", nullptr,
                                     SOURCE_KIND_MEDIA_FILE, &item),
                  S_OK);
        EXPECT_EQ(Order(*scene)[c.expectedIndex], item.Get());
        EXPECT_EQ(item->zorder, static_cast<INT>(c.expectedIndex));
        EXPECT_EQ(item->source->items.size(), 1u) << "the source lists its item";
        scene->DetachItem(item.Get());
        EXPECT_EQ(Order(*scene), (std::vector<const CVideoItem*>{a, b}));
    }
}

}  // namespace
