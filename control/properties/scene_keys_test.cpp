#include "control/properties/scene_keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "control/properties/property_test_support.h"
#include "dialogs/props_dlg.h"
#include "dialogs/scene_button_colours.h"
#include "items/video_item.h"
#include "scenes/haldor_view.h"
#include "scenes/scene_config.h"
#include "sources/video_source.h"

namespace {

// Four listed scenes and two views whose scene panels have no view behind them, so that a switch
// only records the scene the panel was told to show.
class SceneKeyTest : public PropertyTest {
protected:
    void SetUp() override {
        dialog.presentation.owner = &dialog;
        for (int i = 0; i < 4; ++i) {
            ComPtr<CVideoPlaceConfig> scene;
            ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
            scene->name.Format(u"Scene %d", i + 1);
            dialog.presentation.placements.push_back(scene);
        }
        for (INT current : {0, 2}) {
            auto view = std::make_unique<CHaldorView>();
            view->Bind(&dialog, static_cast<INT>(dialog.m_views.size()));
            view->m_currentSceneRef.number = current;
            view->m_scenePanel = std::make_unique<CPropsDlg>();
            dialog.m_views.push_back(std::move(view));
        }
    }
    void TearDown() override {
        dialog.m_views.clear();
        SetDisabledSceneButtonColours({});
    }

    CVideoPlaceConfig& Scene(int number) {
        auto scene = dialog.presentation.placements.begin();
        std::advance(scene, number);
        return **scene;
    }
    static CString Braced(REFGUID id) {
        CString text;
        GuidToString(text, id);
        return text;
    }
    bool PageSaw(std::u16string_view text) const {
        for (const std::u16string& script : page.scripts) {
            if (script.find(text) != std::u16string::npos) {
                return true;
            }
        }
        return false;
    }
    CString ReadText(const WCHAR* key, UINT level = kTrustFull) {
        return CString(Read(key, level).value);
    }
};

TEST_F(SceneKeyTest, ReadsTheViewsCurrentSceneAndSwitchesThroughItsPanel) {
    EXPECT_EQ(ReadText(u"scene"), u"0");
    EXPECT_EQ(ReadText(u"Scene:1"), u"2");
    EXPECT_EQ(ReadText(u"scenen:1"), u"2");
    EXPECT_EQ(ReadText(u"scenecount"), u"4");
    EXPECT_EQ(ReadText(u"presetcount"), u"4");

    EXPECT_EQ(Write(u"scene", u"2"), S_OK);
    EXPECT_EQ(dialog.m_views[0]->m_scenePanel->m_shownSceneRef.number, 2);
    EXPECT_EQ(Write(u"scenen:1", u"3"), S_OK);
    EXPECT_EQ(dialog.m_views[1]->m_scenePanel->m_shownSceneRef.number, 3);
    EXPECT_EQ(Write(u"tr:abc|scene:1", u"1"), S_OK);
    EXPECT_EQ(dialog.m_views[1]->m_scenePanel->m_shownSceneRef.number, 1);
}

TEST_F(SceneKeyTest, RefusesWhatNamesNoViewOrSceneAndLowTrust) {
    const struct {
        const char16_t* key;
        const char16_t* value;  // null: a read
        UINT level;
        HRESULT expected;
    } cases[] = {
        {u"scene:5", nullptr, kTrustFull, E_INVALIDARG},
        {u"scene:-1", nullptr, kTrustFull, E_INVALIDARG},
        {u"scene", u"4", kTrustFull, E_INVALIDARG},
        {u"scene", u"none", kTrustFull, E_INVALIDARG},
        {u"scene", nullptr, kTrustBrowser, E_ACCESSDENIED},
        {u"scene", u"1", kTrustScenes - 1, E_ACCESSDENIED},
        {u"scenename:9", nullptr, kAnyLevel, E_INVALIDARG},  // the scene before the level
        {u"scenename:1", nullptr, kTrustBrowser - 1, E_ACCESSDENIED},
        {u"scenename:1", u"x", kTrustFull - 1, E_ACCESSDENIED},
        {u"sceneshot:0:320", nullptr, kTrustFull, E_INVALIDARG},
        {u"sceneshot:0", nullptr, kTrustFull, E_INVALIDARG},
        {u"scenecanaddgroup:0", nullptr, kTrustFull, E_INVALIDARG},
        {u"scenefindgroup:0:a:b", nullptr, kTrustFull, E_INVALIDARG},
        {u"scenenewpreset:0", nullptr, kTrustBrowser, E_ACCESSDENIED},
        {u"scenepreset:0", u"{00000000-0000-0000-0000-000000000000}", kTrustScenes - 1,
         E_ACCESSDENIED},
        {u"sceneother", nullptr, kTrustFull, E_NOTIMPL},
        {u"scenecount", u"3", kTrustFull, E_NOTIMPL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStringA(c.key).GetString());
        const HRESULT hr =
            c.value == nullptr ? Read(c.key, c.level).result : Write(c.key, c.value, c.level);
        EXPECT_EQ(hr, c.expected);
    }
    EXPECT_EQ(dialog.m_views[0]->m_scenePanel->m_shownSceneRef.number, SceneRef::kNone);
}

TEST_F(SceneKeyTest, TheSceneLimitSendsViewsBackAndColoursButtonsBeyondIt) {
    for (int i = 4; i < 8; ++i) {
        ComPtr<CVideoPlaceConfig> scene;
        ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
        dialog.presentation.placements.push_back(scene);
    }
    dialog.m_views[0]->m_currentSceneRef.number = 6;
    dialog.m_views[1]->m_currentSceneRef.number = 5;

    ASSERT_EQ(Write(u"scenemaxcount", u"4"), S_OK);

    EXPECT_EQ(ReadText(u"scenemaxcount", kAnyLevel), u"4");
    EXPECT_EQ(dialog.m_views[0]->m_scenePanel->m_shownSceneRef.number, 0);
    EXPECT_EQ(dialog.m_views[1]->m_scenePanel->m_shownSceneRef.number, SceneRef::kNone);
    const CPropsDlg& panel = *dialog.m_views[1]->m_scenePanel;
    EXPECT_EQ(panel.m_sceneButtons[3].m_colours[0].m_face, DefaultSceneButtonColours()[0]);
    EXPECT_EQ(panel.m_sceneButtons[4].m_colours[0].m_face, DisabledSceneButtonColours()[0]);
    EXPECT_EQ(Write(u"scenemaxcount", u"4", kTrustFull - 1), E_ACCESSDENIED);
}

// The limit counts scenes: a view showing the scene numbered as the limit is beyond it too, one
// showing the scene just below it keeps it.
TEST_F(SceneKeyTest, AViewShowingTheSceneAtTheLimitGoesBackAndOneBelowItStays) {
    struct Case {
        INT shown;
        bool sentBack;
    };
    const Case cases[] = {{2, false}, {3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ASSERT_EQ(Write(u"scenemaxcount", u"0"), S_OK);
        for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
            view->m_currentSceneRef.number = c.shown;
            view->m_scenePanel->m_shownSceneRef.number = 99;  // told nothing yet
        }
        ASSERT_EQ(Write(u"scenemaxcount", u"3"), S_OK);
        EXPECT_EQ(dialog.m_views[0]->m_scenePanel->m_shownSceneRef.number, c.sentBack ? 0 : 99);
        EXPECT_EQ(dialog.m_views[1]->m_scenePanel->m_shownSceneRef.number,
                  c.sentBack ? SceneRef::kNone : 99);
    }
}

TEST_F(SceneKeyTest, DisabledColoursReplaceOnlyTheLeadingValuesGiven) {
    ASSERT_EQ(Write(u"scenedisabledbtnclr", u"255"), S_OK);
    SceneButtonColourSet expected = DefaultSceneButtonColours();
    expected[0] = 255;
    EXPECT_EQ(DisabledSceneButtonColours(), expected);

    // Low 32 bits of each number; the sixteenth and later are ignored.
    CString many = u"4294967297";
    for (int i = 1; i < 20; ++i) {
        many += u",7";
    }
    ASSERT_EQ(Write(u"scenedisabledbtnclr", many.GetString()), S_OK);
    EXPECT_EQ(DisabledSceneButtonColours()[0], 1u);
    EXPECT_EQ(DisabledSceneButtonColours()[14], 7u);
    EXPECT_EQ(DisabledSceneButtonColours()[15], DefaultSceneButtonColours()[15]);

    ASSERT_EQ(Write(u"scenemaxcount", u"1"), S_OK);
    EXPECT_EQ(dialog.m_views[0]->m_scenePanel->m_sceneButtons[1].m_colours[0].m_face, 1u);
}

TEST_F(SceneKeyTest, ANameIsSetAnnouncedAndKept) {
    ASSERT_EQ(Write(u"scenename:1", u"Interview"), S_OK);
    EXPECT_EQ(ReadText(u"scenename:1", kTrustBrowser), u"Interview");
    EXPECT_TRUE(PageSaw(u"OnSceneNameChange"));
    EXPECT_NE(dialog.m_settings.m_cachedPresentation.Find(u"Interview"), -1);
}

// The id of a scene is what scene references find it by: only a GUID that no other scene has is
// taken; anything else is refused and the id stays.
TEST_F(SceneKeyTest, AnIdIsTakenOnlyWhenItIsAGuidNoOtherSceneHas) {
    const CString before = Braced(Scene(1).id);
    const CString otherScenes = Braced(Scene(2).id);
    const struct {
        const char16_t* value;
        HRESULT expected;
    } refused[] = {
        {u"not a guid", E_INVALIDARG},
        {u"{00000000-0000-0000-0000-000000000000}", E_INVALIDARG},
        {otherScenes.GetString(), E_INVALIDARG},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(CStringA(c.value).GetString());
        EXPECT_EQ(Write(u"sceneid:1", c.value), c.expected);
        EXPECT_EQ(ReadText(u"sceneid:1"), before);
    }
    EXPECT_EQ(Write(u"sceneid:1", before.GetString()), S_OK) << "its own id again";
    const CString fresh = u"{0F0E0D0C-0B0A-0908-0706-050403020100}";
    ASSERT_EQ(Write(u"sceneid:1", fresh.GetString()), S_OK);
    EXPECT_EQ(ReadText(u"sceneid:1"), fresh);
    EXPECT_TRUE(PageSaw(u"OnSceneIdChange"));
    EXPECT_EQ(ReadText((u"sceneidx:" + fresh).GetString()), u"1");
    EXPECT_EQ(ReadText(u"sceneidx:iabc"), u"iabc");
}

TEST_F(SceneKeyTest, PresetsAreMadeListedAppliedAndRemoved) {
    const CString first = ReadText(u"scenenewpreset:0", kTrustScenes);
    const CString second = ReadText(u"presetnewpreset:0", kTrustScenes);
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_EQ(ReadText(u"scenepresetlist:0"), first + u"," + second);
    ASSERT_EQ(Write(u"scenepreset:0", second.GetString(), kTrustScenes), S_OK);
    EXPECT_EQ(ReadText(u"scenepreset:0", kAnyLevel), second);
    ASSERT_EQ(Write(u"sceneremovepreset:0", first.GetString(), kTrustScenes), S_OK);
    EXPECT_EQ(ReadText(u"scenepresetlist:0"), second);
    EXPECT_EQ(Write(u"sceneremovepreset:0", first.GetString(), kTrustScenes), E_INVALIDARG);

    for (const WrittenKey& key : {WrittenKey{u"scenepresettransitiontime:0", u"250", u"250"},
                                  WrittenKey{u"scenepresettransitionfunc:0", u"easein", u"easein"},
                                  WrittenKey{u"scenetransitionid:0", u"fade", u"fade"},
                                  WrittenKey{u"scenetransitiontime:0", u"800", u"800"}}) {
        SCOPED_TRACE(CStringA(key.key).GetString());
        ASSERT_EQ(Write(key.key, key.written, kTrustScenes), S_OK);
        EXPECT_EQ(Read(key.key, kAnyLevel).value, key.read);
    }
}

// Each read makes a preset, so a page could make any number: the scene stops at its bound.
TEST_F(SceneKeyTest, NewPresetsStopAtTheBound) {
    for (std::size_t i = 0; i < kMaxScenePresets; ++i) {
        ASSERT_EQ(Read(u"scenenewpreset:0").result, S_OK);
    }
    EXPECT_EQ(Read(u"scenenewpreset:0").result, HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_QUOTA));
    EXPECT_EQ(Scene(0).presets.size(), kMaxScenePresets);
}

TEST_F(SceneKeyTest, GroupQueriesAnswerForItemsTheSceneDoesNotHold) {
    EXPECT_EQ(ReadText(u"scenefindgroup:0:{0F0E0D0C-0B0A-0908-0706-050403020100}"), u"");
    EXPECT_EQ(ReadText(u"scenefindgroupinlist:0:{0F0E0D0C-0B0A-0908-0706-050403020100}"), u"");
    EXPECT_EQ(ReadText(u"scenecanaddgroup:0:{0F0E0D0C-0B0A-0908-0706-050403020100}"), u"0");
    EXPECT_EQ(ReadText(u"scenecanremovefromgroup:0:{0F0E0D0C-0B0A-0908-0706-050403020100}"), u"0");
}

TEST_F(SceneKeyTest, SwitchesAndEmptinessAreRead) {
    EXPECT_EQ(ReadText(u"sceneisempty:0", kTrustBrowser), u"1");
    ExpectWrittenAndReadAtFullTrust(
        {{u"scenethumbnailenable", u"5", u"1"}, {u"scenedrag", u"2", u"2"}});
}

// Every scene-reference item of every scene is looked at once when the limit changes.
TEST_F(SceneKeyTest, TheLimitWalksTenThousandItemsOnce) {
    for (int i = 0; i < 10000; ++i) {
        ComPtr<CVideoItem> item;
        ASSERT_EQ(CreateVideoItem(item), S_OK);
        Scene(i % 4).items.push_back(item);
        item->SetSceneConfig(&Scene(i % 4));
        item->source->SetSourceText(i % 2 == 0 ? u"3" : u"1", SOURCE_KIND_SCENE_REFERENCE);
    }
    ASSERT_EQ(Write(u"scenemaxcount", u"2"), S_OK);
    ASSERT_EQ(Write(u"scenemaxcount", u"0"), S_OK);
    EXPECT_EQ(ReadText(u"scenemaxcount"), u"0");
}

}  // namespace
