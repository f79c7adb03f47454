// The scene's item list: detaching, removing everywhere, keeping a list in a given order,
// look-ups, unique names and bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/events/app_event_queue.h"
#include "items/script_sink_test_support.h"
#include "scenes/scene_test_support.h"
#include "scenes/scene_use_ref.h"

namespace {

void ExpectRectFloatEq(const RectF& actual, const RectF& expected) {
    EXPECT_FLOAT_EQ(actual.left, expected.left);
    EXPECT_FLOAT_EQ(actual.top, expected.top);
    EXPECT_FLOAT_EQ(actual.right, expected.right);
    EXPECT_FLOAT_EQ(actual.bottom, expected.bottom);
}

class SceneMembershipTest : public SceneUsersTest {
protected:
    // The items' GUIDs in list order.
    static std::vector<CString> Order(const CVideoPlaceConfig& scene) {
        std::vector<CString> order;
        for (const ComPtr<CVideoItem>& item : scene.items) {
            order.push_back(Braced(item->id));
        }
        return order;
    }

    static CString Join(const std::vector<CString>& texts) {
        CString joined;
        for (const CString& text : texts) {
            if (!joined.IsEmpty()) {
                joined += u",";
            }
            joined += text;
        }
        return joined;
    }
};

TEST_F(SceneMembershipTest, RetainItemsByIdsRemovesOthersAndStacksByLastPosition) {
    struct Case {
        const char* name;
        std::vector<int> list;  // indexes of the items a, b, c; -1 is a text that is no GUID
        std::vector<int> expected;
        INT changed;
    };
    const Case cases[] = {
        {"the same order keeps everything", {0, 1, 2}, {0, 1, 2}, 0},
        {"an empty list removes every item", {}, {}, 1},
        {"a reversed list reverses the stacking", {2, 1, 0}, {2, 1, 0}, 0},
        {"a repeated GUID takes its last position", {0, 1, 0}, {1, 0}, 1},
        {"texts that are no GUID are skipped", {-1, 2, -1, 0}, {2, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<CVideoPlaceConfig> scene = NewScene(true);
        std::vector<CString> ids;
        for (int i = 0; i < 3; ++i) {
            ids.push_back(Braced(AddItem(*scene)->id));
        }
        std::vector<CString> list;
        for (int index : c.list) {
            list.push_back(index < 0 ? CString(u"camera") : ids[index]);
        }
        std::vector<CString> expected;
        for (int index : c.expected) {
            expected.push_back(ids[index]);
        }
        INT changed = -1;
        EXPECT_EQ(scene->RetainItemsByIds(Join(list).GetString(), &changed), S_OK);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(Order(*scene), expected);
        for (const ComPtr<CVideoItem>& item : scene->items) {
            EXPECT_EQ(item->scene, scene.Get());
        }
    }
}

TEST_F(SceneMembershipTest, RetainItemsByIdsTakesALargeCraftedListInOnePass) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    std::vector<CString> ids;
    for (int i = 0; i < 2000; ++i) {
        ids.push_back(Braced(AddItem(*scene)->id));
    }
    // 400,000 entries: every GUID many times over, with junk between, the first item last.
    CString list;
    for (int round = 0; round < 100; ++round) {
        for (int i = 1999; i >= 0; --i) {
            list += ids[static_cast<std::size_t>(i)];
            list += u",x,";
        }
    }
    list += ids[0];
    INT changed = -1;
    EXPECT_EQ(scene->RetainItemsByIds(list.GetString(), &changed), S_OK);
    EXPECT_EQ(changed, 0);
    ASSERT_EQ(scene->items.size(), 2000u);
    EXPECT_EQ(Braced(scene->items.front()->id), ids[1999]);
    EXPECT_EQ(Braced(scene->items.back()->id), ids[0]);
}

TEST_F(SceneMembershipTest, RetainItemsByIdsAnnouncesEachRemovalToThePage) {
    struct RecordingPage final : ShellPageHost {
        std::vector<std::u16string> scripts;
        bool IsPageReady(const CString&) override { return true; }
        HRESULT RunScript(const CString&, const CString& script) override {
            scripts.emplace_back(script.GetString());
            return S_OK;
        }
    } page;
    dialog.m_appEventQueue.SetPageHost(&page);
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* kept = AddItem(*scene);
    CVideoItem* removed = AddItem(*scene);
    const ComPtr<CVideoItem> held(removed);
    EXPECT_EQ(scene->RetainItemsByIds(Braced(kept->id).GetString(), nullptr), S_OK);
    dialog.m_appEventQueue.SetPageHost(nullptr);
    const std::u16string expected =
        u"AppOnItemRemoved('" + std::u16string(Braced(removed->id).GetString()) + u",srcid:" +
        std::u16string(Braced(removed->source->srcid).GetString()) + u"');";
    EXPECT_EQ(page.scripts, std::vector<std::u16string>{expected});
    EXPECT_EQ(removed->scene, dialog.presentation.defaultScene.Get());
}

TEST_F(SceneMembershipTest, DetachItemLeavesTheSceneStopsTheItemAndTellsItsPages) {
    dialog.presentation.defaultScene = NewScene();
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* item = AddItem(*scene);
    const ComPtr<CVideoItem> held(item);
    OpenPage page;
    BSTR frame = SysAllocString(u"panel");
    item->AddHandler(page.sink.Get(), frame, u"");
    SysFreeString(frame);
    SceneUseRef view;
    view.Assign(scene.Get(), 0);
    ASSERT_EQ(item->active, 1);

    EXPECT_EQ(scene->DetachItem(item), S_OK);
    EXPECT_TRUE(scene->items.empty());
    EXPECT_EQ(item->active, 0);
    EXPECT_EQ(item->scene, dialog.presentation.defaultScene.Get());
    const std::u16string script = u"OnEvent('itemremovedfromscene', '" +
                                  std::u16string(Braced(item->id).GetString()) + u"', '" +
                                  std::u16string(Braced(scene->id).GetString()) + u"');";
    EXPECT_EQ(page.browser->runs, (std::vector<ScriptRun>{{script, u"panel"}}));
    item->RemoveSink(page.sink.Get());
}

TEST_F(SceneMembershipTest, RemoveItemFromAllScenesFindsTheNestedSceneThatHoldsIt) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* group = AddGroup(*scene);
    CVideoPlaceConfig& nested = *group->source->nestedScene;
    CVideoItem* inner = AddItem(nested);
    const ComPtr<CVideoItem> held(inner);
    ASSERT_EQ(dialog.presentation.nestedScenes.size(), 1u);

    EXPECT_EQ(dialog.presentation.RemoveItemFromAllScenes(inner), S_OK);
    EXPECT_TRUE(nested.items.empty());
    EXPECT_EQ(scene->items.size(), 1u);
    EXPECT_EQ(inner->scene, nullptr) << "no default scene exists here";
    EXPECT_EQ(dialog.presentation.RemoveItemFromAllScenes(nullptr), E_POINTER);
}

TEST_F(SceneMembershipTest, FindItemLooksOneGroupLevelDownWhenAsked) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* top = AddItem(*scene);
    CVideoItem* group = AddGroup(*scene);
    CVideoItem* inGroup = AddItem(*group->source->nestedScene);
    CVideoItem* innerGroup = AddGroup(*group->source->nestedScene);
    CVideoItem* deeper = AddItem(*innerGroup->source->nestedScene);

    ComPtr<CVideoItem> found;
    EXPECT_EQ(scene->FindItemById(found, Braced(top->id).GetString(), false), S_OK);
    EXPECT_EQ(found.Get(), top);
    scene->FindItemByGuid(found, inGroup->id, false);
    EXPECT_FALSE(found);
    scene->FindItemByGuid(found, inGroup->id, true);
    EXPECT_EQ(found.Get(), inGroup);
    scene->FindItemByGuid(found, deeper->id, true);
    EXPECT_FALSE(found) << "the nested scene's own groups are not searched";
    EXPECT_EQ(scene->FindItemById(found, u"not a guid", true), S_OK);
    EXPECT_FALSE(found);
}

TEST_F(SceneMembershipTest, MakeUniqueItemNameCountsEveryListedAndNestedScene) {
    ComPtr<CVideoPlaceConfig> first = NewScene(true);
    ComPtr<CVideoPlaceConfig> second = NewScene(true);
    AddItem(*first)->source->name = u"Camera";
    CVideoItem* group = AddGroup(*second);
    AddItem(*group->source->nestedScene)->source->name = u"Camera (1)";

    const struct {
        const WCHAR* wanted;
        const WCHAR* expected;
    } cases[] = {
        {u"Camera", u"Camera (2)"}, {u"camera", u"camera"}, {u"Screen", u"Screen"}, {nullptr, u""}};
    for (const auto& c : cases) {
        CString name = u"old";
        EXPECT_EQ(first->MakeUniqueItemName(name, c.wanted), S_OK);
        EXPECT_EQ(name, CString(c.expected));
    }
}

TEST_F(SceneMembershipTest, GetItemsBoundsIsTheUnionOfTheItemsOrTheUnitSquare) {
    ComPtr<CVideoPlaceConfig> scene = NewScene();
    RectF bounds{5, 5, 5, 5};
    EXPECT_EQ(scene->GetItemsBounds(bounds), 0);
    ExpectRectFloatEq(bounds, RectF{0, 0, 1, 1});

    CVideoItem* left = AddItem(*scene);
    left->GetPosRect() = RectF{0.1f, 0.2f, 0.4f, 0.5f};
    CVideoItem* right = AddItem(*scene);
    right->GetPosRect() = RectF{0.3f, 0.4f, 0.9f, 0.6f};
    right->visible = 0;  // hidden items count too
    EXPECT_EQ(scene->GetItemsBounds(bounds), 1);
    ExpectRectFloatEq(bounds, RectF{0.1f, 0.2f, 0.9f, 0.6f});
}

TEST_F(SceneMembershipTest, RenumberZOrderFollowsTheListPosition) {
    ComPtr<CVideoPlaceConfig> scene = NewScene();
    for (int i = 0; i < 3; ++i) {
        AddItem(*scene)->zorder = 7;
    }
    scene->RenumberZOrder();
    INT expected = 0;
    for (const ComPtr<CVideoItem>& item : scene->items) {
        EXPECT_EQ(item->zorder, expected++);
    }
}

TEST_F(SceneMembershipTest, PasteFromClipboardFailsWithoutAnItemClipboardFormat) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    EXPECT_EQ(scene->PasteFromClipboard(u"user_paste", nullptr, 0), E_FAIL);
    EXPECT_TRUE(scene->items.empty());
}

}  // namespace
