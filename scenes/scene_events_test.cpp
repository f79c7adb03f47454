// Scene events as the shell page receives them, and the scene-reference items that follow every
// change of the scene list.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engines/render/render_engine_testing.h"
#include "platform/com/com_testing.h"
#include "scenes/scene_list_test_support.h"

namespace {

using Scripts = std::vector<std::u16string>;

TEST_F(SceneListTest, EachEventNamesItsTypeTheScenesIdsAndTheReference) {
    CVideoPlaceConfig* first = AddListed(u"One");
    CVideoPlaceConfig* internal = AddInternal(u"x", u"Ex");
    const std::u16string firstId = BracedId(first->id);
    const std::u16string internalId = BracedId(internal->id);
    const SceneRef listed(0);
    const SceneRef byId(CString(u"x"));
    const GUID otherId = {
        0x6B29FC40, 0xCA47, 0x1067, {0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA}};
    const std::u16string other = u"{6B29FC40-CA47-1067-B31D-00DD010662DA}";

    EXPECT_EQ(presentation.FireSceneAddOrDelete(listed, first, false), S_OK);
    EXPECT_EQ(presentation.FireSceneAddOrDelete(byId, internal, true), S_OK);
    EXPECT_EQ(presentation.FireSceneIdChange(listed, otherId, first->id), S_OK);
    EXPECT_EQ(presentation.FireSceneIdChange(SceneRef{}, GUID_NULL, otherId), S_OK);
    EXPECT_EQ(presentation.NotifySceneReplaced(byId, first, internal), S_OK);
    EXPECT_EQ(presentation.RenameScene(byId, internal), S_OK);
    EXPECT_EQ(presentation.RenameScene(listed, first), S_OK);
    EXPECT_EQ(presentation.NotifySceneOrderChange(), S_OK);
    EXPECT_EQ(
        TakeScripts(),
        (Scripts{
            SceneEventScript(u"OnSceneDelete", u"type:user&sceneid:" + firstId + u"&scene:0"),
            SceneEventScript(u"OnSceneAdd", u"type:internal&sceneid:" + internalId + u"&scene:ix"),
            SceneEventScript(u"OnSceneIdChange", u"type:user&sceneid_old:" + other +
                                                     u"&sceneid_new:" + firstId + u"&scene:0"),
            SceneEventScript(u"OnSceneIdChange",
                             u"type:none&sceneid_old:{00000000-0000-0000-0000-000000000000}"
                             u"&sceneid_new:" +
                                 other + u"&scene:-1"),
            SceneEventScript(u"OnSceneIdChange", u"type:internal&sceneid_old:" + firstId +
                                                     u"&sceneid_new:" + internalId + u"&scene:ix"),
            SceneEventScript(u"OnSceneNameChange", u"type:internal&scene:ix"),
            SceneEventScript(u"OnSceneNameChange", u"type:user&scene:0"),
            u"AppOnEvent('OnSceneOrderChange', 'event', '');",
        }));

    // Without a scene, or without both scenes of a replacement, nothing is raised.
    EXPECT_EQ(presentation.FireSceneAddOrDelete(listed, nullptr, true), E_FAIL);
    EXPECT_EQ(presentation.FireSceneAddOrDelete(listed, nullptr, false), E_FAIL);
    EXPECT_EQ(presentation.NotifySceneReplaced(listed, nullptr, first), E_FAIL);
    EXPECT_EQ(presentation.NotifySceneReplaced(listed, first, nullptr), E_FAIL);
    EXPECT_EQ(presentation.UpdateSceneReferences(), S_OK);
    EXPECT_TRUE(TakeScripts().empty());
}

TEST_F(SceneListTest, AnIdAPageChoseCannotLeaveTheScriptString) {
    // Quotes, a backslash, a line break and a script line separator: each would end the string
    // or the script line unescaped.
    const std::u16string id = u"x', 'y'); evil(); ('\\\n\u2028";
    ComPtr<CVideoPlaceConfig> scene;
    ASSERT_EQ(presentation.GetSceneByRef(scene, (u"i" + id).c_str(), true), S_OK);
    EXPECT_EQ(TakeScripts(),
              (Scripts{SceneEventScript(
                  u"OnSceneAdd", u"type:internal&sceneid:" + BracedId(scene->id) +
                                     u"&scene:ix\\', \\'y\\'); evil(); (\\'\\\\\\n\\u2028")}));
}

// References by number, by id and by GUID in scene "host", an internal scene no change of the
// list touches.
class SceneReferenceTest : public SceneListTest {
protected:
    void SetUp() override {
        for (const WCHAR* name : {u"A", u"B", u"C", u"D"}) {
            AddListed(name);
        }
        host = AddInternal(u"host", u"Host");
    }

    CVideoPlaceConfig* host = nullptr;
};

TEST_F(SceneReferenceTest, IdleReferencesTakeTheTitleOfWhatTheyNameAfterEachChange) {
    CVideoSource* third = AddReferenceItem(host, u"2");
    CVideoSource* fourth = AddReferenceItem(host, u"3");
    CVideoSource* later = AddReferenceItem(host, u"5");
    CVideoSource* byGuid = AddReferenceItem(host, BracedId(Listed(1)->id).c_str());
    ASSERT_EQ(presentation.UpdateSceneReferences(), S_OK);
    EXPECT_EQ(third->name, CString(u"Scene: C"));
    EXPECT_EQ(fourth->name, CString(u"Scene: D"));
    EXPECT_EQ(later->name, CString(u"Scene: "));
    EXPECT_EQ(byGuid->name, CString(u"Scene: B"));

    // The first scene goes: numbers now name the scene after the one they named.
    presentation.placements.pop_front();
    ASSERT_EQ(presentation.UpdateSceneReferences(), S_OK);
    EXPECT_EQ(third->name, CString(u"Scene: D"));
    EXPECT_EQ(fourth->name, CString(u"Scene: "));
    EXPECT_EQ(byGuid->name, CString(u"Scene: B"));

    // A scene made later is found by the reference that waited for it.
    ASSERT_EQ(presentation.EnsureSceneCount(6), S_OK);
    EXPECT_EQ(later->name, CString(u"Scene: Scene 6"));

    // Beyond the maximum scene count a scene shows as none, though it exists.
    dialog.m_settings.m_sceneMaxCount = 2;
    ASSERT_EQ(presentation.NotifySceneOrderChange(), S_OK);
    EXPECT_EQ(third->name, CString(u"Scene: "));
    EXPECT_EQ(later->name, CString(u"Scene: "));
    EXPECT_EQ(byGuid->name, CString(u"Scene: B"));
}

TEST_F(SceneReferenceTest, RenamingRetitlesIdleReferencesByNumberIdAndGuidWhateverTheLimit) {
    CVideoPlaceConfig* internal = AddInternal(u"x", u"Ex");
    CVideoSource* byNumber = AddReferenceItem(host, u"1");
    CVideoSource* byGuid = AddReferenceItem(host, BracedId(Listed(1)->id).c_str());
    CVideoSource* byId = AddReferenceItem(host, u"ix");
    CVideoSource* another = AddReferenceItem(host, u"0");
    dialog.m_settings.m_sceneMaxCount = 1;
    ASSERT_EQ(presentation.UpdateSceneReferences(), S_OK);
    EXPECT_EQ(byNumber->name, CString(u"Scene: "));
    TakeScripts();

    Listed(1)->name = u"Bee";
    ASSERT_EQ(presentation.RenameScene(SceneRef(1), Listed(1)), S_OK);
    EXPECT_EQ(byNumber->name, CString(u"Scene: Bee"));
    EXPECT_EQ(byGuid->name, CString(u"Scene: Bee"));
    EXPECT_EQ(byId->name, CString(u"Scene: Ex"));
    EXPECT_EQ(another->name, CString(u"Scene: A"));

    internal->name = u"Exe";
    ASSERT_EQ(presentation.RenameScene(SceneRef(CString(u"x")), internal), S_OK);
    EXPECT_EQ(byId->name, CString(u"Scene: Exe"));
    EXPECT_EQ(byNumber->name, CString(u"Scene: Bee"));
    EXPECT_EQ(TakeScripts(),
              (Scripts{SceneEventScript(u"OnSceneNameChange", u"type:user&scene:1"),
                       SceneEventScript(u"OnSceneNameChange", u"type:internal&scene:ix")}));
}

TEST_F(SceneReferenceTest, ViewNumbersAreCheckedOnlyWhenAReferenceItemChanged) {
    for (int number = 0; number < 2; ++number) {
        dialog.m_views.push_back(std::make_unique<CHaldorView>());
        dialog.m_views.back()->m_number = number;
    }
    dialog.m_views[0]->m_currentSceneRef = SceneRef(3);
    dialog.m_views[1]->m_currentSceneRef = SceneRef(3);
    presentation.placements.pop_back();
    ASSERT_EQ(presentation.UpdateSceneReferences(), S_OK);
    EXPECT_EQ(dialog.m_views[0]->m_currentSceneRef.number, 3);

    AddReferenceItem(host, u"0");
    ASSERT_EQ(presentation.UpdateSceneReferences(), S_OK);
    EXPECT_EQ(dialog.m_views[0]->m_currentSceneRef.number, 2);
    EXPECT_EQ(dialog.m_views[1]->m_currentSceneRef.number, SceneRef::kNone);
}

// Running references, with the render engine making their objects.
class RunningSceneReferenceTest : public SceneReferenceTest {
protected:
    void SetUp() override {
        SceneReferenceTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ASSERT_EQ(CoCreateInstance(
                      CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                      reinterpret_cast<void**>(dialog.m_renderEngine.ReleaseAndGetAddressOf())),
                  S_OK);
        hooks = render_testing::RenderEngineHooks::Of(dialog.m_renderEngine.Get());
        ASSERT_TRUE(hooks.has_value());
    }

    void TearDown() override {
        for (CVideoSource* source : running) {
            source->shownUsers = 0;
            source->Unload();
            source->renderEngine.Reset();
        }
        hooks.reset();
        dialog.m_renderEngine.Reset();
        EXPECT_EQ(render_testing::LiveObjects().Count(), 0u);
        com_testing::ResetComClassTable();
    }

    CVideoSource* AddRunningReference(const WCHAR* text) {
        CVideoSource* source = AddReferenceItem(host, text);
        source->shownUsers = 1;
        running.push_back(source);
        return source;
    }

    // The items object of the scene the source's engine object shows; none without an object.
    std::optional<std::u16string> Shown(CVideoSource& source) {
        if (!source.renderObject) {
            return std::nullopt;
        }
        return hooks->Value(source.objectId.str(), u"object\\id");
    }

    std::optional<render_testing::RenderEngineHooks> hooks;
    std::vector<CVideoSource*> running;
};

TEST_F(RunningSceneReferenceTest, ARunningReferenceReloadsToShowItsNewTarget) {
    CVideoSource* third = AddRunningReference(u"2");
    CVideoSource* waiting = AddRunningReference(u"iLater");
    ASSERT_EQ(presentation.UpdateSceneReferences(), S_OK);
    EXPECT_EQ(Shown(*third), Listed(2)->GetObjectsEngineId().str());
    EXPECT_EQ(Shown(*waiting), std::nullopt);

    presentation.placements.pop_front();
    ASSERT_EQ(presentation.UpdateSceneReferences(), S_OK);
    EXPECT_EQ(Shown(*third), Listed(2)->GetObjectsEngineId().str());
    EXPECT_EQ(third->name, CString(u"Scene: D"));

    ComPtr<CVideoPlaceConfig> made;
    ASSERT_EQ(presentation.GetSceneByRef(made, u"iLater", true), S_OK);
    EXPECT_EQ(Shown(*waiting), made->GetObjectsEngineId().str());
}

TEST_F(RunningSceneReferenceTest, ARunningReferenceIsMatchedByTheSceneItShows) {
    CVideoSource* third = AddRunningReference(u"2");
    ASSERT_EQ(presentation.UpdateSceneReferences(), S_OK);
    ASSERT_NE(third->sceneUse.Get(), nullptr);
    // Its target did not change: no reload.
    const CString objectId = third->objectId;
    ASSERT_EQ(presentation.NotifySceneOrderChange(), S_OK);
    EXPECT_EQ(third->objectId, objectId);

    // A rename reaches it through the scene it shows, even beyond the limit.
    dialog.m_settings.m_sceneMaxCount = 1;
    Listed(2)->name = u"Sea";
    ASSERT_EQ(presentation.RenameScene(SceneRef(2), Listed(2)), S_OK);
    EXPECT_EQ(third->name, CString(u"Scene: Sea"));
}

}  // namespace
