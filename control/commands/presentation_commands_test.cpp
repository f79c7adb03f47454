#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "control/commands/presentation_file_access.h"
#include "control/properties/property_call.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "platform/environment/environment_test_support.h"
#include "platform/files/file_test_support.h"
#include "platform/text/convert.h"
#include "scenes/haldor_view.h"
#include "scenes/scene_preset.h"
#include "scenes/video_dlg.h"
#include "sources/video_source.h"

namespace {

using CommandTestScratch = haldor::files::testing::ScratchFolder;

std::u16string Braced(REFGUID id) {
    WCHAR text[GUID_STRING_BUFFER];
    StringFromGUID2(id, text, GUID_STRING_BUFFER);
    return text;
}

// Two views of a dialog without engines, over four listed scenes named "A" to "D", with the
// per-user folder in a scratch folder.
class PresentationCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        for (const WCHAR* name : {u"A", u"B", u"C", u"D"}) {
            AddScene(name);
        }
        AddView(0);
        AddView(1);
    }
    void TearDown() override {
        // Last first: a view that goes may still ask the dialog about the views before it.
        while (!dialog.m_views.empty()) {
            dialog.m_views.pop_back();
        }
        dialog.presentation.placements.clear();
        dialog.presentation.internalScenes.clear();
    }

    CVideoPlaceConfig* AddScene(const WCHAR* name) {
        ComPtr<CVideoPlaceConfig> scene;
        EXPECT_EQ(CreateVideoPlaceConfig(scene), S_OK);
        scene->name = name;
        scene->SetOwnerDialog(&dialog);
        dialog.presentation.placements.push_back(scene);
        return scene.Get();
    }
    void AddView(INT sceneNumber) {
        auto view = std::make_unique<CHaldorView>();
        view->Bind(&dialog, static_cast<INT>(dialog.m_views.size()));
        view->m_enabled = 1;
        dialog.m_views.push_back(std::move(view));
        Show(dialog.m_views.size() - 1, sceneNumber);
    }
    void Show(std::size_t view, INT sceneNumber) {
        dialog.m_views[view]->m_currentSceneRef = SceneRef(sceneNumber);
        dialog.LoadSceneInView(static_cast<UINT>(view), 0, nullptr, 0);
    }
    CVideoPlaceConfig* Scene(int number) {
        return std::next(dialog.presentation.placements.begin(), number)->Get();
    }
    CVideoPlaceConfig* Shown(std::size_t view) { return dialog.m_views[view]->ShownScene(); }
    INT Ref(std::size_t view) { return dialog.m_views[view]->m_currentSceneRef.number; }
    std::u16string Names() {
        std::u16string names;
        for (const ComPtr<CVideoPlaceConfig>& scene : dialog.presentation.placements) {
            names += scene->name.str();
        }
        return names;
    }
    HRESULT Call(const WCHAR* name, const WCHAR* argument, UINT level = kTrustScenes) {
        return dialog.CallFunction(name, argument, level);
    }

    CommandTestScratch home;
    haldor::environment::testing::ScopedVariable homeVariable{"HALDOR_HOME", home.path().string()};
    CHaldorDlg dialog;
};

TEST_F(PresentationCommandsTest, DeletingAScenePullsTheLaterOnesUpAndReloadsOnlyWhoLostTheirs) {
    CVideoPlaceConfig* c = Scene(2);
    Show(0, 2);
    Show(1, 1);
    ASSERT_EQ(Call(u"deletepreset", u"1"), S_OK);
    EXPECT_EQ(Names(), u"ACD");
    // View 0 still shows its scene, now numbered 1.
    EXPECT_EQ(Ref(0), 1);
    EXPECT_EQ(Shown(0), c);
    // View 1 kept the number 1, which view 0 now holds: it shows no scene.
    EXPECT_EQ(Ref(1), SceneRef::kNone);
    ASSERT_NE(Shown(1), nullptr);
    EXPECT_TRUE(Shown(1)->placeholder);
}

TEST_F(PresentationCommandsTest, DeletingTheOnlySceneLeavesANewOne) {
    while (dialog.presentation.placements.size() > 1) {
        dialog.presentation.placements.pop_back();
    }
    Show(0, 0);
    Show(1, SceneRef::kNone);
    CVideoPlaceConfig* only = Scene(0);
    ASSERT_EQ(Call(u"deletepreset", u"0"), S_OK);
    ASSERT_EQ(dialog.presentation.placements.size(), 1u);
    EXPECT_NE(Scene(0), only);
    EXPECT_EQ(Ref(0), 0);
    EXPECT_EQ(Shown(0), Scene(0)) << "the view that showed the deleted scene reloads";
}

TEST_F(PresentationCommandsTest, RefusedSceneCommandsChangeNothing) {
    struct Case {
        const WCHAR* name;
        const WCHAR* argument;
        HRESULT result;
    };
    ComPtr<CVideoPlaceConfig> internal;
    ASSERT_EQ(CreateVideoPlaceConfig(internal), S_OK);
    dialog.presentation.internalScenes.emplace(CString(u"side"), internal);
    const std::u16string internalPair = u"0," + Braced(internal->id);
    const Case cases[] = {
        {u"deletepreset", u"x", E_INVALIDARG},
        {u"deletepreset", u"-1", E_INVALIDARG},
        {u"swappresets", u"1", E_INVALIDARG},
        {u"swappresets", u"", E_INVALIDARG},
        {u"swappresets", u"1,-1", E_INVALIDARG},
        {u"swappresets", u"1,9", E_INVALIDARG},
        {u"shiftpresets", u"0,4", E_INVALIDARG},
        {u"shiftpresets", internalPair.c_str(), E_INVALIDARG},
        {u"shiftpresets", u"x,1", E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name) + " " + Utf16ToUtf8(c.argument));
        EXPECT_EQ(Call(c.name, c.argument), c.result);
        EXPECT_EQ(Names(), u"ABCD");
        EXPECT_EQ(Ref(0), 0);
        EXPECT_EQ(Ref(1), 1);
    }
    // A scene that is not there is no error: nothing is removed.
    EXPECT_EQ(Call(u"deletepreset", u"9"), S_OK);
    EXPECT_EQ(Names(), u"ABCD");
}

TEST_F(PresentationCommandsTest, SwappingAndShiftingScenesRenumberTheViews) {
    struct Case {
        const WCHAR* command;
        const WCHAR* argument;
        INT view0Before;
        const char16_t* names;
        INT view0After;
    };
    const Case cases[] = {
        {u"swappresets", u"2,2", 2, u"ABCD", 2},  {u"swappresets", u"0,2", 2, u"CBAD", 0},
        {u"shiftpresets", u"0,3", 2, u"BCDA", 1}, {u"shiftpresets", u"0,3", 0, u"BCDA", 3},
        {u"shiftpresets", u"3,1", 2, u"ADBC", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.command) + " " + Utf16ToUtf8(c.argument));
        dialog.presentation.placements.clear();
        for (const WCHAR* name : {u"A", u"B", u"C", u"D"}) {
            AddScene(name);
        }
        Show(1, SceneRef::kNone);
        Show(0, c.view0Before);
        CVideoPlaceConfig* shown = Shown(0);
        ASSERT_EQ(Call(c.command, c.argument), S_OK);
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(Ref(0), c.view0After);
        EXPECT_EQ(Scene(Ref(0)), shown) << "the view still names the scene it shows";
    }
}

TEST_F(PresentationCommandsTest, PresetsOfTheTargetSceneAreSwappedMovedAndCopied) {
    CVideoPlaceConfig& scene = *Scene(0);
    std::vector<GUID> ids(3);
    for (GUID& id : ids) {
        ASSERT_EQ(scene.AddPreset(&id), S_OK);
    }
    auto order = [&scene] {
        std::vector<GUID> now;
        scene.GetPresets(now);
        return now;
    };
    // Without a scene named by "v:" or "s:" there is nothing to work on.
    EXPECT_EQ(Call(u"scenepresetswap", u"1,2", kTrustBrowser), E_INVALIDARG);
    EXPECT_EQ(Call(u"v:0|scenepresetswap", u"1,1", kTrustBrowser), S_OK);
    EXPECT_EQ(Call(u"v:0|scenepresetswap", u"0,1", kTrustBrowser), E_INVALIDARG);
    EXPECT_EQ(Call(u"v:0|scenepresetshift", u"1,4", kTrustBrowser), E_INVALIDARG);
    EXPECT_EQ(
        Call(u"v:0|scenepresetswap", u"{00000000-0000-0000-0000-000000000000},1", kTrustBrowser),
        E_INVALIDARG);
    EXPECT_EQ(order(), ids);

    ASSERT_EQ(Call(u"v:0|scenepresetshift", u"1,3", kTrustBrowser), S_OK);
    EXPECT_EQ(order(), (std::vector<GUID>{ids[1], ids[2], ids[0]}));
    ASSERT_EQ(Call(u"v:0|scenepresetswap", (Braced(ids[0]) + u",1").c_str(), kTrustBrowser), S_OK);
    EXPECT_EQ(order(), (std::vector<GUID>{ids[0], ids[2], ids[1]}));

    EXPECT_EQ(Call(u"v:0|scenepresetcopybyidx", u"4,1", kTrustBrowser), E_INVALIDARG);
    EXPECT_EQ(Call(u"scenepresetcopybyidx", u"0,2", kTrustBrowser), E_INVALIDARG);
}

// The first preset the command names is the one copied, the second the one overwritten, by id
// and by number alike; a text that is no id stands for the item's own layout.
TEST_F(PresentationCommandsTest, PresetCopiesGoFromTheFirstPresetNamedToTheSecond) {
    CVideoPlaceConfig& scene = *Scene(0);
    ComPtr<CVideoItem> item;
    ASSERT_EQ(CreateVideoItem(item), S_OK);
    scene.items.push_back(item);
    item->SetSceneConfig(&scene);
    GUID first = GUID_NULL;
    GUID second = GUID_NULL;
    ASSERT_EQ(scene.AddPreset(&first), S_OK);
    ASSERT_EQ(scene.AddPreset(&second), S_OK);
    const auto left = [&](REFGUID preset) {
        ComPtr<CVideoItemPreset> values;
        item->FindPreset(preset, &values);
        return values ? values->pos.left : -1.0F;
    };
    item->pos_left = 0.1F;
    ComPtr<CVideoItemPreset> values;
    item->FindPreset(first, &values);
    values->pos.left = 0.2F;
    item->FindPreset(second, &values);
    values->pos.left = 0.3F;

    ASSERT_EQ(Call(u"v:0|scenepresetcopy", (Braced(first) + u"," + Braced(second)).c_str(),
                   kTrustBrowser),
              S_OK);
    EXPECT_FLOAT_EQ(left(second), 0.2F);
    EXPECT_FLOAT_EQ(left(first), 0.2F);
    ASSERT_EQ(Call(u"v:0|scenepresetcopy", (u"own," + Braced(first)).c_str(), kTrustBrowser), S_OK);
    EXPECT_FLOAT_EQ(left(first), 0.1F);
    values->pos.left = 0.3F;
    ASSERT_EQ(Call(u"v:0|scenepresetcopybyidx", u"2,0", kTrustBrowser), S_OK);
    EXPECT_FLOAT_EQ(item->pos_left, 0.3F);
    EXPECT_FLOAT_EQ(left(second), 0.3F);
}

// A copied preset is part of the presentation text the next start reads.
TEST_F(PresentationCommandsTest, ACopiedPresetIsKeptInTheCachedPresentation) {
    CVideoPlaceConfig& scene = *Scene(0);
    ComPtr<CVideoItem> item;
    ASSERT_EQ(CreateVideoItem(item), S_OK);
    scene.items.push_back(item);
    item->SetSceneConfig(&scene);
    GUID preset;
    ASSERT_EQ(scene.AddPreset(&preset), S_OK);
    item->GetPosRect() = RectF{0.25F, 0.25F, 0.5F, 0.5F};
    dialog.m_settings.m_cachedPresentation.Empty();

    ASSERT_EQ(Call(u"v:0|scenepresetcopybyidx", u"0,1", kTrustBrowser), S_OK);
    ASSERT_EQ(scene.ApplyPresetByIndex(1), S_OK);
    EXPECT_FLOAT_EQ(item->GetPosRect().left, 0.25F);
    EXPECT_NE(dialog.m_settings.m_cachedPresentation.Find(Braced(preset).c_str()), -1);

    dialog.m_settings.m_cachedPresentation.Empty();
    ASSERT_EQ(Call(u"v:0|scenepresetcopy", (u"x," + Braced(preset)).c_str(), kTrustBrowser), S_OK);
    EXPECT_FALSE(dialog.m_settings.m_cachedPresentation.IsEmpty());
}

// Below full trust only presentation files of the per-user presentations folder are reached.
TEST_F(PresentationCommandsTest, PagesReachOnlyTheirOwnPresentationFiles) {
    const std::u16string folder = UserPresentationsFolder().str();
    ASSERT_EQ(folder, CommandTestScratch::ModelPath(home.path()) + u"/presentations/");
    std::filesystem::create_directories(home.path() / "presentations");
    const std::u16string outside = CommandTestScratch::ModelPath(home / "show.HPres");
    struct Case {
        std::u16string path;
        UINT level;
        bool allowed;
    };
    const Case cases[] = {
        {folder + u"show.HPres", kTrustScenes, true},
        {folder + u"show.hpres", kTrustScenes, true},
        {folder + u"./show.HPres", kTrustScenes, true},
        {folder + u"show.xml", kTrustScenes, false},
        {folder + u".HPres", kTrustScenes, false},
        {folder + u"../show.HPres", kTrustScenes, false},
        {folder + u"sub/show.HPres", kTrustScenes, false},
        {u"presentations/show.HPres", kTrustScenes, false},
        {outside, kTrustScenes, false},
        {outside, kTrustFull - 1, false},
        {outside, kTrustFull, true},
        {u"/etc/passwd", kTrustFull - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.path) + " at " + std::to_string(c.level));
        EXPECT_EQ(MayAccessPresentationFile(CString(c.path), c.level), c.allowed);
        const HRESULT saved = Call(u"savepresets", c.path.c_str(), c.level);
        EXPECT_EQ(saved == E_ACCESSDENIED, !c.allowed);
        const HRESULT loaded = Call(u"loadpresets", (c.path + u"|/base").c_str(), c.level);
        EXPECT_EQ(loaded == E_ACCESSDENIED, !c.allowed);
        // The key that loads a whole presentation reaches the same files.
        const HRESULT keyLoaded = dialog.SetProperty(u"sceneconfig", c.path.c_str(), c.level);
        EXPECT_EQ(keyLoaded == E_ACCESSDENIED, !c.allowed);
    }
    // A document given as text reaches no file.
    EXPECT_EQ(Call(u"loadpresets", u"<configuration><placement name=\"X\"/></configuration>"),
              S_OK);
    EXPECT_EQ(Names(), u"X");
}

// A link in the presentations folder leads a page nowhere: a save through it would overwrite the
// file it names. Full trust follows it, as the user's own links.
TEST_F(PresentationCommandsTest, APageDoesNotSaveThroughALinkInItsFolder) {
    std::filesystem::create_directories(home.path() / "presentations");
    CommandTestScratch::Write(home / "victim", "keep me");
    std::filesystem::create_symlink(home.path() / "victim",
                                    home.path() / "presentations" / "link.HPres");
    const std::u16string link = UserPresentationsFolder().str() + u"link.HPres";
    EXPECT_FALSE(MayAccessPresentationFile(CString(link), kTrustScenes));
    EXPECT_EQ(Call(u"savepresets", link.c_str(), kTrustScenes), E_ACCESSDENIED);
    EXPECT_EQ(Call(u"loadpresets", link.c_str(), kTrustScenes), E_ACCESSDENIED);
    EXPECT_EQ(CommandTestScratch::Read(home / "victim"), "keep me");
    EXPECT_EQ(Call(u"savepresets", link.c_str(), kTrustFull), S_OK);
    EXPECT_NE(CommandTestScratch::Read(home / "victim"), "keep me");
    EXPECT_TRUE(std::filesystem::is_symlink(home.path() / "presentations" / "link.HPres"));
}

// Saving and loading answer their own failures; the presentation and an old file stay whole.
TEST_F(PresentationCommandsTest, FailedSavesAndLoadsAreAnsweredAsFailures) {
    const std::u16string path = CommandTestScratch::ModelPath(home / "show.HPres");
    CommandTestScratch::Write(home / "show.HPres", "old content");
    EXPECT_EQ(Call(u"savepresets",
                   CommandTestScratch::ModelPath(home / "missing/show.HPres").c_str(), kTrustFull),
              HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));

    // A scene that cannot be written whole (a group that shows itself).
    ComPtr<CVideoItem> group;
    ASSERT_EQ(CreateVideoItem(group), S_OK);
    group->source->type = SOURCE_KIND_GROUP;
    group->source->nestedScene->items.push_back(group);
    Scene(3)->items.push_back(group);
    EXPECT_EQ(Call(u"savepresets", path.c_str(), kTrustFull), E_FAIL);
    Scene(3)->items.clear();
    group->source->nestedScene->items.clear();
    EXPECT_EQ(CommandTestScratch::Read(home / "show.HPres"), "old content");

    EXPECT_EQ(Call(u"loadpresets", path.c_str(), kTrustFull), E_INVALIDARG);
    EXPECT_EQ(Call(u"loadpresets", CommandTestScratch::ModelPath(home / "none.HPres").c_str(),
                   kTrustFull),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Call(u"loadpresets", u"<configuration>", kTrustFull), E_INVALIDARG);
    EXPECT_EQ(Names(), u"ABCD");
    EXPECT_EQ(Shown(0), Scene(0));
}

TEST_F(PresentationCommandsTest, ANewPresentationHasFourEmptyScenesShownFromTheFirst) {
    dialog.m_appEventQueue.SetPageHost(nullptr);
    Scene(0)->name = u"Old";
    Show(0, 3);
    ASSERT_EQ(Call(u"newpresets", nullptr), S_OK);
    EXPECT_EQ(Names(), u"Scene 1Scene 2Scene 3Scene 4");
    EXPECT_EQ(Ref(0), 0);
    EXPECT_EQ(Ref(1), SceneRef::kNone);
    EXPECT_EQ(Shown(0), Scene(0));
    EXPECT_TRUE(dialog.m_presentationLoaded);
}

TEST_F(PresentationCommandsTest, ASavedPresentationLoadsBackWithItsScenesAndProgramScene) {
    const std::u16string path = CommandTestScratch::ModelPath(home / "round.HPres");
    Scene(2)->trid = u"fade";
    Show(0, 2);
    ASSERT_EQ(Call(u"savepresets", path.c_str(), kTrustFull), S_OK);
    ASSERT_EQ(Call(u"newpresets", nullptr), S_OK);
    ASSERT_EQ(Call(u"loadpresets", path.c_str(), kTrustFull), S_OK);
    EXPECT_EQ(Names(), u"ABCD");
    EXPECT_EQ(Scene(2)->trid, u"fade");
    EXPECT_EQ(Ref(0), 2);
    EXPECT_EQ(Shown(0), Scene(2));
}

// Rebuilding the sources keeps the presentation and what each view shows; the items are users of
// their sources again.
TEST_F(PresentationCommandsTest, ReinitialisingSourcesKeepsTheScenesShown) {
    ComPtr<CVideoItem> item;
    ASSERT_EQ(CreateVideoItem(item), S_OK);
    item->source->type = SOURCE_KIND_PICTURE;
    item->source->item = u"/nowhere/a.png";
    Scene(0)->items.push_back(item);
    item->SetSceneConfig(Scene(0));
    Show(0, 0);
    ASSERT_EQ(item->active, 1);
    ASSERT_EQ(Call(u"reinitsources", nullptr), S_OK);
    EXPECT_EQ(Names(), u"ABCD");
    EXPECT_EQ(Shown(0), Scene(0));
    EXPECT_EQ(Shown(1), Scene(1));
    EXPECT_EQ(item->active, 1);
    EXPECT_EQ(Call(u"reinitsources", nullptr, kTrustScenes - 1), E_ACCESSDENIED);
    Scene(0)->items.clear();
}

}  // namespace
