#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "common/xml/serialize_node_testing.h"
#include "scenes/presentation.h"
#include "scenes/scene_list_test_support.h"

namespace {

// A reference no read leaves as it was unless it fails.
SceneRef Kept() {
    SceneRef kept(7);
    kept.id = u"kept";
    return kept;
}

// The constructors: a number below "none" names none, an id names the scene by id, and a copy
// takes both.
TEST(SceneRefConstruction, NumbersBelowNoneNameNoneAndIdsNameById) {
    const struct {
        SceneRef ref;
        INT number;
        const char16_t* id;
    } cases[] = {
        {SceneRef(), SceneRef::kNone, u""},
        {SceneRef(0), 0, u""},
        {SceneRef(5), 5, u""},
        {SceneRef(SceneRef::kNone), SceneRef::kNone, u""},
        {SceneRef(SceneRef::kById), SceneRef::kNone, u""},
        {SceneRef(INT_MIN), SceneRef::kNone, u""},
        {SceneRef(CString(u"extra")), SceneRef::kById, u"extra"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.ref.number, c.number);
        EXPECT_EQ(c.ref.id, c.id);
    }
    SceneRef copy(3);
    copy = SceneRef(CString(u"x"));
    EXPECT_EQ(copy.number, SceneRef::kById);
    EXPECT_EQ(copy.id, u"x");
}

std::u16string Lowered(std::u16string text) {
    CString lowered(text);
    lowered.MakeLower();
    return lowered.str();
}

// Two listed scenes, two internal scenes, one nested scene, and one scene in no collection.
class SceneRefTest : public testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 2; ++i) {
            ComPtr<CVideoPlaceConfig> scene;
            ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
            presentation.placements.push_back(scene);
        }
        for (const WCHAR* id : {u"b", u"a"}) {
            ComPtr<CVideoPlaceConfig> scene;
            ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
            presentation.internalScenes.emplace(CString(id), scene);
        }
        ComPtr<CVideoPlaceConfig> nested;
        ASSERT_EQ(CreateVideoPlaceConfig(nested), S_OK);
        presentation.RegisterNestedScene(nested.Get());
        ASSERT_EQ(CreateVideoPlaceConfig(unlisted), S_OK);
    }

    const CVideoPlaceConfig& Internal(const WCHAR* id) {
        return *presentation.internalScenes.at(CString(id));
    }

    const CVideoPlaceConfig& Listed(int position) {
        auto it = presentation.placements.begin();
        std::advance(it, position);
        return **it;
    }

    CVideoPlacementXML presentation;
    ComPtr<CVideoPlaceConfig> unlisted;
};

TEST_F(SceneRefTest, ReadsEveryFormOfTheText) {
    struct Case {
        std::u16string text;
        HRESULT result;
        INT number;
        std::u16string id;
    };
    const std::vector<Case> cases = {
        {BracedId(Listed(1).id), S_OK, 1, u""},
        {Lowered(BracedId(Listed(0).id)), S_OK, 0, u""},
        {BracedId(Internal(u"a").id), S_OK, SceneRef::kById, u"a"},
        {Lowered(BracedId(Internal(u"b").id)), S_OK, SceneRef::kById, u"b"},
        {BracedId(presentation.nestedScenes[0]->id), S_OK, SceneRef::kNone, u""},
        {BracedId(unlisted->id), kSceneRefNotFound, 7, u"kept"},
        {u"i", S_OK, SceneRef::kById, u""},
        {u"iMy Scene", S_OK, SceneRef::kById, u"My Scene"},
        {u"i{00000000-0000-0000-0000-000000000000}", S_OK, SceneRef::kById,
         u"{00000000-0000-0000-0000-000000000000}"},
        {u"I5", E_INVALIDARG, 7, u"kept"},
        {u"-1", S_OK, SceneRef::kNone, u""},
        {u"-2", E_INVALIDARG, 7, u"kept"},
        {u" 3", S_OK, 3, u""},
        {u"3abc", S_OK, 3, u""},
        {u"+2", S_OK, 2, u""},
        {u"99", S_OK, 99, u""},  // read, not checked against the list
        {u"abc", E_INVALIDARG, 7, u"kept"},
        {u"-", E_INVALIDARG, 7, u"kept"},
        {u"", E_INVALIDARG, 7, u"kept"},
        {u"{1234", E_INVALIDARG, 7, u"kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        SceneRef ref = Kept();
        EXPECT_EQ(presentation.ParseSceneRef(ref, c.text.c_str()), c.result);
        EXPECT_EQ(ref.number, c.number);
        EXPECT_EQ(ref.id, c.id.c_str());
    }
    SceneRef ref;
    EXPECT_EQ(presentation.ParseSceneRef(ref, nullptr), E_INVALIDARG);
}

TEST(SceneRefText, TheWrittenFormReadsBackAndLooksUpNothing) {
    const SceneRef refs[] = {SceneRef(), SceneRef(0), SceneRef(12), SceneRef(CString(u"My Scene")),
                             SceneRef(CString())};
    for (const SceneRef& written : refs) {
        SceneRef read = Kept();
        EXPECT_EQ(ParseSceneRefText(read, FormatSceneRefText(written).GetString()), S_OK);
        EXPECT_EQ(read.number, written.number);
        EXPECT_EQ(read.id, written.id);
    }
    // A scene's id in braces is a name for the presentation to look up, not a reference text.
    SceneRef kept = Kept();
    EXPECT_EQ(ParseSceneRefText(kept, u"{6B29FC40-CA47-1067-B31D-00DD010662DA}"), E_INVALIDARG);
    EXPECT_EQ(ParseSceneRefText(kept, nullptr), E_INVALIDARG);
    EXPECT_EQ(kept.number, 7);
}

TEST_F(SceneRefTest, GetsListedScenesAndNothingElse) {
    ComPtr<CVideoPlaceConfig> scene;
    EXPECT_EQ(presentation.GetScene(scene, SceneRef(1)), S_OK);
    EXPECT_EQ(scene.Get(), &Listed(1));
    EXPECT_EQ(presentation.GetScene(scene, SceneRef(0)), S_OK);
    EXPECT_EQ(scene.Get(), &Listed(0));

    // What the out reference held is released whatever the answer.
    EXPECT_EQ(presentation.GetScene(scene, SceneRef{}), S_OK);
    EXPECT_FALSE(scene);
    scene = unlisted;
    EXPECT_EQ(presentation.GetScene(scene, SceneRef(2)), E_INVALIDARG);
    EXPECT_FALSE(scene);
    scene = unlisted;
    EXPECT_EQ(presentation.GetScene(scene, SceneRef(CString(u"x"))), E_INVALIDARG);
    EXPECT_FALSE(scene);
    EXPECT_EQ(presentation.GetScene(scene, SceneRef(CString(u"a"))), S_OK);
    EXPECT_EQ(scene.Get(), &Internal(u"a"));
    EXPECT_EQ(presentation.GetScene(scene, SceneRef(CString(u"A"))), E_INVALIDARG);
}

TEST_F(SceneRefTest, AGuidHeldTwiceNamesTheSceneTheSearchMeetsFirst) {
    // Listed before internal, internal in the map's order of ids.
    const GUID listedId = Listed(1).id;
    presentation.internalScenes.at(CString(u"a"))->id = listedId;
    SceneRef ref;
    ASSERT_EQ(presentation.ParseSceneRef(ref, BracedId(Listed(1).id).c_str()), S_OK);
    EXPECT_EQ(ref.number, 1);

    const GUID internalId = Internal(u"b").id;
    presentation.internalScenes.at(CString(u"a"))->id = internalId;
    presentation.nestedScenes[0]->id = internalId;
    ASSERT_EQ(presentation.ParseSceneRef(ref, BracedId(Internal(u"b").id).c_str()), S_OK);
    EXPECT_EQ(ref.number, SceneRef::kById);
    EXPECT_EQ(ref.id, CString(u"a"));
}

TEST_F(SceneRefTest, LongTextsReadInOnePass) {
    const std::u16string digits(1 << 20, u'7');
    SceneRef ref;
    EXPECT_EQ(presentation.ParseSceneRef(ref, digits.c_str()), S_OK);
    EXPECT_EQ(ref.number, 2147483647);  // saturated, as every decimal reading here

    const std::u16string id = u"i" + std::u16string(1 << 20, u'x');
    EXPECT_EQ(presentation.ParseSceneRef(ref, id.c_str()), S_OK);
    EXPECT_EQ(ref.id.GetLength(), 1 << 20);

    // White space before a number, zeros inside it and a brace that opens no GUID.
    const std::u16string blanks = std::u16string(1 << 20, u' ') + u"1";
    EXPECT_EQ(presentation.ParseSceneRef(ref, blanks.c_str()), S_OK);
    EXPECT_EQ(ref.number, 1);
    const std::u16string zeros = u"-" + std::u16string(1 << 20, u'0') + u"1";
    EXPECT_EQ(presentation.ParseSceneRef(ref, zeros.c_str()), S_OK);
    EXPECT_EQ(ref.number, SceneRef::kNone);
    const std::u16string brace = u"{" + std::u16string(1 << 20, u'A');
    EXPECT_EQ(presentation.ParseSceneRef(ref, brace.c_str()), E_INVALIDARG);

    // A long id is a valid internal scene id: the scene is made and found under it.
    ComPtr<CVideoPlaceConfig> scene;
    ASSERT_EQ(presentation.GetSceneByRef(scene, id.c_str(), true), S_OK);
    ComPtr<CVideoPlaceConfig> found;
    ASSERT_EQ(presentation.GetSceneByRef(found, id.c_str()), S_OK);
    EXPECT_EQ(found.Get(), scene.Get());
}

}  // namespace

namespace {

TEST(SceneRefAllowed, AListedSceneAtOrBeyondTheMaximumCountIsNotShown) {
    CHaldorDlg dialog;  // its presentation knows it as owner
    CVideoPlacementXML& presentation = dialog.presentation;
    struct Case {
        LONG maximum;
        const WCHAR* text;
        bool allowed;
    };
    const Case cases[] = {
        {5, u"7", false}, {0, u"7", true},  {-3, u"7", true},   {5, u"4", true},
        {5, u"5", false}, {5, u"-1", true}, {5, u"iabc", true}, {5, u"not a number", true},
    };
    for (const Case& c : cases) {
        dialog.m_settings.m_sceneMaxCount = c.maximum;
        EXPECT_EQ(presentation.IsSceneRefAllowed(c.text), c.allowed)
            << c.maximum << " " << Narrow(CString(c.text));
    }
    CVideoPlacementXML ownerless;
    EXPECT_TRUE(ownerless.IsSceneRefAllowed(u"7")) << "no owner, no maximum";
}

TEST(SceneTitle, TheTitleNamesTheSceneTheReferenceFindsOrNone) {
    CVideoPlacementXML presentation;
    ComPtr<CVideoPlaceConfig> scene;
    ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
    scene->name = u"Intro";
    presentation.placements.push_back(scene);
    CString title = u"old";
    presentation.FormatSceneTitleByRef(title, u"0");
    EXPECT_EQ(title, CString(u"Scene: Intro"));
    for (const WCHAR* missing : {u"1", u"x", u"i5"}) {
        presentation.FormatSceneTitleByRef(title, missing);
        EXPECT_EQ(title, CString(u"Scene: ")) << Narrow(CString(missing));
    }
    EXPECT_EQ(scene->GetObjectsEngineId().Left(10), CString(u"scene-obj-"));
    EXPECT_EQ(scene->GetObjectsEngineId().GetLength(), 10 + 38);
}

}  // namespace
