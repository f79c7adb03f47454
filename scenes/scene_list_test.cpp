// The scene list: scenes made on demand and announced, the bound on growth, storage cells, item
// look-ups across scenes, start-up, and the cached presentation text.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "platform/registry/registry_test_fixture.h"
#include "scenes/haldor_view.h"
#include "scenes/presentation_file.h"
#include "scenes/scene_list_test_support.h"

namespace {

std::u16string AddScript(const std::u16string& type, const CVideoPlaceConfig& scene,
                         const std::u16string& ref) {
    return SceneEventScript(u"OnSceneAdd",
                            u"type:" + type + u"&sceneid:" + BracedId(scene.id) + u"&scene:" + ref);
}

TEST_F(SceneListTest, CreatingBeyondTheListAppendsNumberedScenesAndAnnouncesEach) {
    AddListed(u"Intro");
    AddListed(u"Talk");
    ComPtr<CVideoPlaceConfig> scene;
    ASSERT_EQ(presentation.GetScene(scene, SceneRef(5), true), S_OK);

    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Intro", u"Talk", u"Scene 3", u"Scene 4",
                                                    u"Scene 5", u"Scene 6"}));
    EXPECT_EQ(scene.Get(), Listed(5));
    std::vector<std::u16string> expected;
    for (int position = 2; position <= 5; ++position) {
        EXPECT_EQ(Listed(position)->owner, &dialog);
        expected.push_back(
            AddScript(u"user", *Listed(position), std::u16string(1, u'0' + position)));
    }
    EXPECT_EQ(TakeScripts(), expected);

    // A scene that exists is given as it is, announced by nobody.
    ASSERT_EQ(presentation.GetScene(scene, SceneRef(1), true), S_OK);
    EXPECT_EQ(scene.Get(), Listed(1));
    EXPECT_TRUE(TakeScripts().empty());
}

TEST_F(SceneListTest, CreatingIsBoundedWhateverNumberAPageAsks) {
    AddListed(u"Intro");
    const INT bound = CVideoPlacementXML::kMaxCreatedSceneCount;
    for (const INT number : {bound, 10000000, INT_MAX}) {
        ComPtr<CVideoPlaceConfig> scene;
        EXPECT_EQ(presentation.GetScene(scene, SceneRef(number), true), E_INVALIDARG) << number;
        EXPECT_FALSE(scene);
    }
    ComPtr<CVideoPlaceConfig> scene;
    EXPECT_EQ(presentation.GetSceneByRef(scene, u"10000000", true), E_INVALIDARG);
    EXPECT_EQ(presentation.placements.size(), 1u);
    EXPECT_TRUE(TakeScripts().empty());

    // Up to the bound it grows; a list that already holds more (a loaded presentation) is left
    // alone and its scenes are found.
    ASSERT_EQ(presentation.GetScene(scene, SceneRef(bound - 1), true), S_OK);
    EXPECT_EQ(presentation.placements.size(), static_cast<std::size_t>(bound));
    EXPECT_EQ(TakeScripts().size(), static_cast<std::size_t>(bound - 1));
    AddListed(u"loaded beyond the bound");
    EXPECT_EQ(presentation.EnsureSceneCount(bound + 1), S_OK);
    ASSERT_EQ(presentation.GetScene(scene, SceneRef(bound), true), S_OK);
    EXPECT_EQ(scene->name, CString(u"loaded beyond the bound"));
    EXPECT_EQ(presentation.EnsureSceneCount(bound + 2), E_INVALIDARG);
    EXPECT_EQ(presentation.placements.size(), static_cast<std::size_t>(bound + 1));
}

TEST_F(SceneListTest, CreatingByIdMakesAnInternalSceneOnceAndIdsDifferInCase) {
    ComPtr<CVideoPlaceConfig> lower;
    ASSERT_EQ(presentation.GetSceneByRef(lower, u"iscore", true), S_OK);
    ComPtr<CVideoPlaceConfig> upper;
    ASSERT_EQ(presentation.GetSceneByRef(upper, u"iSCORE", true), S_OK);
    ASSERT_TRUE(lower && upper);
    EXPECT_NE(lower.Get(), upper.Get());
    EXPECT_EQ(lower->owner, &dialog);
    EXPECT_EQ(presentation.internalScenes.size(), 2u);
    EXPECT_TRUE(presentation.placements.empty());
    EXPECT_EQ(TakeScripts(),
              (std::vector<std::u16string>{AddScript(u"internal", *lower, u"iscore"),
                                           AddScript(u"internal", *upper, u"iSCORE")}));

    ComPtr<CVideoPlaceConfig> again;
    ASSERT_EQ(presentation.GetSceneByRef(again, u"iscore", true), S_OK);
    EXPECT_EQ(again.Get(), lower.Get());
    ASSERT_EQ(presentation.GetSceneByRef(again, u"iSCORE", false), S_OK);
    EXPECT_EQ(again.Get(), upper.Get());
    EXPECT_EQ(presentation.GetSceneByRef(again, u"iScore", false), E_INVALIDARG);
    EXPECT_TRUE(TakeScripts().empty());
}

TEST_F(SceneListTest, CreatingForNoSceneMakesAnAnnouncedSceneNoCollectionHolds) {
    ComPtr<CVideoPlaceConfig> scene;
    ASSERT_EQ(presentation.GetSceneByRef(scene, u"-1", false), S_OK);
    EXPECT_FALSE(scene);
    ASSERT_EQ(presentation.GetSceneByRef(scene, u"-1", true), S_OK);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->owner, &dialog);
    EXPECT_TRUE(presentation.placements.empty());
    EXPECT_TRUE(presentation.internalScenes.empty());
    EXPECT_EQ(TakeScripts(), (std::vector<std::u16string>{AddScript(u"none", *scene, u"-1")}));
    // A parse failure is returned before anything is made.
    EXPECT_EQ(presentation.GetSceneByRef(scene, u"-2", true), E_INVALIDARG);
    EXPECT_EQ(presentation.GetSceneByRef(scene, nullptr, true), E_INVALIDARG);
    EXPECT_TRUE(TakeScripts().empty());
}

TEST_F(SceneListTest, SlotsLetTwoScenesBeExchangedInPlace) {
    CVideoPlaceConfig* first = AddListed(u"One");
    CVideoPlaceConfig* internal = AddInternal(u"x", u"Ex");
    ComPtr<CVideoPlaceConfig>* listedSlot = nullptr;
    ComPtr<CVideoPlaceConfig>* internalSlot = nullptr;
    ASSERT_EQ(presentation.GetSceneSlot(&listedSlot, SceneRef(0)), S_OK);
    ASSERT_EQ(presentation.GetSceneSlot(&internalSlot, SceneRef(CString(u"x"))), S_OK);
    ASSERT_TRUE(listedSlot != nullptr && internalSlot != nullptr);
    listedSlot->Swap(*internalSlot);
    EXPECT_EQ(Listed(0), internal);
    EXPECT_EQ(presentation.internalScenes[CString(u"x")].Get(), first);

    ComPtr<CVideoPlaceConfig>* slot = listedSlot;
    EXPECT_EQ(presentation.GetSceneSlot(&slot, SceneRef(1)), E_INVALIDARG);
    EXPECT_EQ(slot, nullptr);
    slot = listedSlot;
    EXPECT_EQ(presentation.GetSceneSlot(&slot, SceneRef{}), S_OK);
    EXPECT_EQ(slot, nullptr);
    slot = listedSlot;
    EXPECT_EQ(presentation.GetSceneSlot(&slot, SceneRef(CString(u"X"))), S_OK);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(presentation.GetSceneSlot(nullptr, SceneRef(0)), E_POINTER);
}

TEST_F(SceneListTest, ItemsAreFoundInListedThenInternalThenAskedForNestedScenes) {
    CVideoPlaceConfig* listed = AddListed(u"One");
    CVideoPlaceConfig* internal = AddInternal(u"x", u"Ex");
    ComPtr<CVideoPlaceConfig> nested;
    ASSERT_EQ(presentation.CreateScene(nested), S_OK);
    presentation.RegisterNestedScene(nested.Get());
    ComPtr<CVideoItem> items[3];
    for (ComPtr<CVideoItem>& item : items) {
        ASSERT_EQ(CreateVideoItem(item), S_OK);
    }
    listed->items.push_back(items[0]);
    internal->items.push_back(items[1]);
    nested->items.push_back(items[2]);
    // An item listed twice is found where the walk meets it first.
    ComPtr<CVideoItem> twice;
    ASSERT_EQ(CreateVideoItem(twice), S_OK);
    nested->items.push_back(twice);
    internal->items.push_back(twice);

    struct Case {
        const CVideoItem* item;
        bool includeNested;
        const CVideoItem* found;
    };
    const Case cases[] = {
        {items[0].Get(), false, items[0].Get()}, {items[1].Get(), false, items[1].Get()},
        {items[2].Get(), false, nullptr},        {items[2].Get(), true, items[2].Get()},
        {twice.Get(), false, twice.Get()},
    };
    for (const Case& c : cases) {
        ComPtr<CVideoItem> found;
        EXPECT_EQ(presentation.FindItemByGuid(found, c.item->id, c.includeNested), S_OK);
        EXPECT_EQ(found.Get(), c.found);
        found = items[0];
        EXPECT_EQ(presentation.FindItemById(found, BracedId(c.item->id).c_str(), c.includeNested),
                  S_OK);
        EXPECT_EQ(found.Get(), c.found);
    }
    for (const WCHAR* text : {u"not a guid", u"", static_cast<const WCHAR*>(nullptr)}) {
        ComPtr<CVideoItem> found = items[0];
        EXPECT_EQ(presentation.FindItemById(found, text, true), S_OK);
        EXPECT_FALSE(found);
    }
}

TEST_F(SceneListTest, StartUpLeavesOneAnnouncedSceneAndAPlaceholderDefaultScene) {
    AddListed(u"old");
    AddInternal(u"x", u"old internal");
    ASSERT_EQ(presentation.InitialiseSceneList(), S_OK);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Scene 1"}));
    EXPECT_TRUE(presentation.internalScenes.empty());
    ASSERT_TRUE(presentation.defaultScene);
    EXPECT_TRUE(presentation.defaultScene->placeholder);
    EXPECT_EQ(presentation.defaultScene->owner, &dialog);
    EXPECT_EQ(TakeScripts(), (std::vector<std::u16string>{AddScript(u"user", *Listed(0), u"0")}));
    // The default scene is in no collection: its GUID names no scene.
    SceneRef ref;
    EXPECT_EQ(presentation.ParseSceneRef(ref, BracedId(presentation.defaultScene->id).c_str()),
              kSceneRefNotFound);
}

TEST_F(SceneListTest, AViewFindsTheSceneItsReferenceNamesAndItsHostWindow) {
    AddListed(u"One");
    CHaldorView view;
    ComPtr<CVideoPlaceConfig> scene;
    EXPECT_EQ(view.GetScene(scene, false), E_UNEXPECTED);
    view.m_owner = &dialog;
    view.m_currentSceneRef = SceneRef(2);
    EXPECT_EQ(view.GetScene(scene, false), E_INVALIDARG);
    ASSERT_EQ(view.GetScene(scene, true), S_OK);
    EXPECT_EQ(scene.Get(), Listed(2));

    const HWND host = reinterpret_cast<HWND>(0x10);
    const HWND preview = reinterpret_cast<HWND>(0x20);
    view.m_hostWindow = host;
    view.m_previewDialogWindow = preview;
    EXPECT_EQ(view.GetHostWindow(), host);
    view.m_number = 1;
    EXPECT_EQ(view.GetHostWindow(), preview);
}

TEST_F(SceneListTest, TheCachedPresentationCarriesTheProgramViewsScene) {
    AddListed(u"One");
    AddListed(u"Two");
    AddListed(u"Three");
    dialog.m_views.push_back(std::make_unique<CHaldorView>());
    dialog.m_views[0]->m_currentSceneRef = SceneRef(2);
    ASSERT_EQ(dialog.SerializeSceneConfig(), S_OK);
    EXPECT_EQ(presentation.cur, 2);

    CVideoPlacementXML reread;
    ASSERT_EQ(LoadPresentationFile(reread, dialog.m_settings.m_cachedPresentation), S_OK);
    EXPECT_EQ(reread.cur, 2);
    ASSERT_EQ(reread.placements.size(), 3u);
    EXPECT_EQ(reread.placements.back()->name, CString(u"Three"));
    EXPECT_EQ(reread.placements.back()->id, Listed(2)->id);
}

// Reference items unload while the presentation goes and look the scenes they name up once
// more; the sanitizer build proves that no look-up reaches a container half destroyed.
TEST(PresentationTeardown, ReferenceItemsNamingScenesUnloadWhileThePresentationGoes) {
    class Fixture : public SceneListTest {
        void TestBody() override {}

    public:
        void Fill() {
            AddListed(u"One");
            CVideoPlaceConfig* internal = AddInternal(u"x", u"Ex");
            for (CVideoPlaceConfig* scene : {Listed(0), internal}) {
                for (const WCHAR* text : {u"0", u"ix", u"-1"}) {
                    AddReferenceItem(scene, text);
                }
                AddReferenceItem(scene, BracedId(Listed(0)->id).c_str());
            }
            presentation.UpdateSceneReferences();
            EXPECT_EQ(Listed(0)->items.front()->source->name, CString(u"Scene: One"));
        }
    };
    auto fixture = std::make_unique<Fixture>();
    fixture->Fill();
    fixture.reset();
}

class SceneConfigSaveTest : public registry_testing::RegistryTest {
protected:
    static constexpr const WCHAR* kKey = u"SOFTWARE\\HaldorSceneListTest";

    CString SavedPresentation() {
        CJXRegParser store;
        EXPECT_EQ(store.Open(HKEY_CURRENT_USER, kKey, KEY_ALL_ACCESS), S_OK);
        CSettings settings;
        settings.Load(store);
        return settings.m_cachedPresentation;
    }
};

TEST_F(SceneConfigSaveTest, SavesOnceInitialisedAndOnlyWithTheRegistry) {
    CHaldorDlg dialog(kInitialOptionWord, kKey);
    ASSERT_EQ(dialog.presentation.EnsureSceneCount(2), S_OK);
    EXPECT_EQ(dialog.UpdateSceneConfig(), 1);
    EXPECT_TRUE(dialog.m_settings.m_cachedPresentation.IsEmpty());
    EXPECT_TRUE(SavedPresentation().IsEmpty());

    dialog.m_initialised = 1;
    ASSERT_EQ(dialog.UpdateSceneConfig(), S_OK);
    EXPECT_NE(dialog.m_settings.m_cachedPresentation.Find(u"Scene 2"), -1);
    EXPECT_EQ(SavedPresentation(), dialog.m_settings.m_cachedPresentation);

    CHaldorDlg unregistered(kInitialOptionWord | kOptionNoRegistry, kKey);
    unregistered.m_initialised = 1;
    ASSERT_EQ(unregistered.presentation.EnsureSceneCount(3), S_OK);
    ASSERT_EQ(unregistered.UpdateSceneConfig(), S_OK);
    EXPECT_NE(unregistered.m_settings.m_cachedPresentation.Find(u"Scene 3"), -1);
    EXPECT_EQ(SavedPresentation().Find(u"Scene 3"), -1);
}

// A load before the dialog has its window leaves the cached copy unwritten until something reads
// it: a second load replaces the first without either being written, and the settings saved
// before the initialisation hold exactly the text the last load's presentation writes.
TEST_F(SceneConfigSaveTest, AWindowlessLoadIsWrittenWhenTheSettingsAreSaved) {
    const WCHAR* first = u"<configuration><placement name=\"First\"/></configuration>";
    const WCHAR* second =
        u"<configuration cur=\"1\">"
        u"<placement name=\"A\" id=\"{3ECFC775-384E-42E4-A50D-D01D559ECE50}\"/>"
        u"<placement name=\"B\" id=\"{1C5FF9CD-9317-4561-A949-E9503FD3FDFC}\"/></configuration>";
    CHaldorDlg dialog(kInitialOptionWord, kKey);
    ASSERT_EQ(dialog.LoadPresentation(first), S_OK);
    ASSERT_EQ(dialog.LoadPresentation(second), S_OK);
    EXPECT_TRUE(dialog.m_settings.m_cachedPresentation.IsEmpty());

    dialog.SaveSettings();
    CHaldorDlg expected(kInitialOptionWord | kOptionNoRegistry, kKey);
    ASSERT_EQ(expected.LoadPresentation(second), S_OK);
    ASSERT_EQ(expected.SerializeSceneConfig(), S_OK);
    EXPECT_EQ(dialog.m_settings.m_cachedPresentation, expected.m_settings.m_cachedPresentation);
    EXPECT_EQ(SavedPresentation(), expected.m_settings.m_cachedPresentation);
    EXPECT_EQ(SavedPresentation().Find(u"First"), -1);

    // Written once: a later reader finds it written and writes nothing again.
    dialog.m_settings.m_cachedPresentation = u"<configuration/>";
    dialog.WritePendingCachedPresentation();
    EXPECT_EQ(dialog.m_settings.m_cachedPresentation, u"<configuration/>");
}

}  // namespace
