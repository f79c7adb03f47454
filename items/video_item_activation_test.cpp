#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "app/main_dialog.h"
#include "common/globals/global_objects.h"
#include "engines/browser/browser_component_testing.h"
#include "engines/render/render_engine_testing.h"
#include "items/item_event_notice.h"
#include "items/item_properties.h"
#include "items/placeholder_pages.h"
#include "items/video_item.h"
#include "platform/com/com_testing.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/module/executable_folder_testing.h"
#include "sources/source_graph_test_support.h"

namespace {

// A dialog with a render engine of the stand-in, so that sources start and make engine objects.
class ActivationTest : public ::testing::Test {
protected:
    void SetUp() override {
        browser_testing::ResetHooks();
        ASSERT_EQ(RegisterBrowserComponent(), S_OK);
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ASSERT_EQ(CoCreateInstance(
                      CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                      reinterpret_cast<void**>(dialog.m_renderEngine.ReleaseAndGetAddressOf())),
                  S_OK);
        engineOnly = render_testing::LiveObjects().Count();
        clip = stage.MediaFile("clip.mp4");
    }

    void TearDown() override {
        dialog.m_preloadedSources.clear();  // a shared device's engine objects
        dialog.m_renderEngine.Reset();
        EXPECT_EQ(render_testing::LiveObjects().Count(), 0u)
            << ::testing::PrintToString(render_testing::LiveObjects().Describe());
        browser_testing::ResetHooks();
        com_testing::ResetComClassTable();
    }

    // An item of `text`, by default of a media file the media-graph engine plays.
    ComPtr<CVideoItem> NewItem(const WCHAR* text = nullptr, SourceKind kind = 1) {
        if (text == nullptr) {
            text = clip.c_str();
        }
        ComPtr<CVideoItem> item;
        EXPECT_EQ(CreateVideoItem(item), S_OK);
        item->owner = &dialog;
        item->PropagateOwnerToSource();
        item->source->SetSourceText(text, kind);
        item->source->AttachItem(item.Get());
        return item;
    }

    // An item shown (or held hidden) and active on its own source.
    ComPtr<CVideoItem> ActiveItem(INT hold) {
        ComPtr<CVideoItem> item = NewItem();
        item->SetHiddenHold(hold);
        EXPECT_EQ(item->Activate(false), S_OK);
        return item;
    }

    // The program's globals, built before the dialog: a device source's graph reads the known
    // capture filters.
    GlobalObjectsScope globals;
    SourceGraphStage stage;
    CHaldorDlg dialog;
    std::size_t engineOnly = 0;
    std::u16string clip;
};

TEST_F(ActivationTest, HidingMovesTheCountAndTheLastDeactivationUnloadsOnce) {
    ComPtr<CVideoItem> shown = ActiveItem(0);
    ComPtr<CVideoItem> hidden = NewItem();
    hidden->SetSource(shown->source.Get());
    ASSERT_EQ(hidden->Activate(false), S_OK);
    CVideoSource& source = *shown->source;
    EXPECT_EQ(source.shownUsers, 1);
    EXPECT_EQ(source.heldHiddenUsers, 1);
    const CString startedAs = source.objectId;
    ASSERT_TRUE(source.renderObject);

    shown->SetHiddenHold(1);
    EXPECT_EQ(source.shownUsers, 0);
    EXPECT_EQ(source.heldHiddenUsers, 2);
    EXPECT_EQ(source.objectId, startedAs);  // neither unloaded nor started again
    EXPECT_TRUE(source.renderObject);

    shown->DetachSource();
    EXPECT_TRUE(source.renderObject);
    hidden->DetachSource();
    EXPECT_FALSE(source.renderObject);
    EXPECT_EQ(source.heldHiddenUsers, 0);
    hidden->DetachSource();  // not a user any more: nothing moves
    EXPECT_EQ(source.heldHiddenUsers, 0);
}

TEST_F(ActivationTest, RestartStartsAnActiveSourceAgainWithoutCounting) {
    ComPtr<CVideoItem> item = ActiveItem(0);
    const CString first = item->source->objectId;
    EXPECT_EQ(item->Activate(true), S_OK);
    EXPECT_NE(item->source->objectId, first);
    EXPECT_EQ(item->source->shownUsers, 1);
    EXPECT_EQ(item->source->heldHiddenUsers, 0);
    EXPECT_EQ(item->Activate(false), S_OK);
    EXPECT_EQ(item->source->shownUsers, 1);
}

TEST_F(ActivationTest, AFailedStartKeepsTheItemCounted) {
    ComPtr<CVideoItem> item = NewItem();
    item->SetHiddenHold(0);
    dialog.m_renderEngine.Reset();
    EXPECT_EQ(item->Activate(false), E_FAIL);
    EXPECT_EQ(item->active, 1);
    EXPECT_EQ(item->source->shownUsers, 1);
}

TEST(DevicePlaceholderPage, FollowsTheSharedState) {
    const struct {
        BYTE state;
        const WCHAR* page;
    } cases[] = {{1, nullptr},  {3, u"nosignal"}, {4, u"devrestart"}, {5, nullptr},
                 {0, u"nocam"}, {2, u"nocam"},    {6, u"nocam"},      {255, u"nocam"}};
    for (const auto& c : cases) {
        const WCHAR* page = DevicePlaceholderPage(c.state);
        EXPECT_EQ(page == nullptr ? std::u16string(u"-") : std::u16string(page),
                  c.page == nullptr ? std::u16string(u"-") : std::u16string(c.page))
            << int(c.state);
    }
}

TEST_F(ActivationTest, AMissingReplacementPictureGivesNoChild) {
    ComPtr<CVideoItem> item = NewItem(u"<src replace=\"C:\\missing.html\"/>", SOURCE_KIND_GAME);
    item->SetHiddenHold(0);
    EXPECT_EQ(item->CreateChildFromSource(u"C:\\missing.html"),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    item->Activate(false);
    EXPECT_TRUE(item->childItems.empty());
    EXPECT_EQ(item->activeChildIndex, 0);
    EXPECT_EQ(item->source->available, 0);
}

TEST_F(ActivationTest, ChildrenAcceptOnlyPicturesAndPages) {
    ComPtr<CVideoItem> item = ActiveItem(0);
    EXPECT_EQ(item->CreateChildFromSource(nullptr), E_POINTER);
    EXPECT_EQ(item->CreateChildFromSource(u"clip.mp4"), E_INVALIDARG);
    EXPECT_EQ(item->CreateChildFromSource(u"<p>no signal</p>"), S_OK);
    ASSERT_EQ(item->childItems.size(), 1u);
    EXPECT_EQ(item->childItems[0]->holdHidden, 1);
    EXPECT_EQ(item->childItems[0]->active, 1);
}

TEST_F(ActivationTest, ChangeSourceSharesDevicesAndKeepsFilesPrivate) {
    ComPtr<CVideoPlaceConfig> scene;
    ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
    ComPtr<CVideoItem> first = ActiveItem(0);
    ComPtr<CVideoItem> second = ActiveItem(0);
    scene->items.push_back(first);
    scene->items.push_back(second);
    dialog.presentation.placements.push_back(scene);

    // The same text and kind changes nothing, not even a reload.
    const CString before = first->source->objectId;
    EXPECT_EQ(first->ChangeSource(clip.c_str(), 1), S_OK);
    EXPECT_EQ(first->source->objectId, before);

    ASSERT_EQ(first->ChangeSource(u"@device:Camera", SOURCE_KIND_CAPTURE_DEVICE), S_OK);
    ASSERT_EQ(second->ChangeSource(u"@DEVICE:camera", SOURCE_KIND_CAPTURE_DEVICE), S_OK);
    EXPECT_EQ(first->source.Get(), second->source.Get());
    EXPECT_EQ(first->source->shownUsers, 2);

    const CVideoSource* device = first->source.Get();
    ASSERT_EQ(second->ChangeSource(clip.c_str(), 1), S_OK);
    EXPECT_NE(second->source.Get(), device);
    EXPECT_EQ(first->source->shownUsers, 1);
    EXPECT_EQ(second->source->shownUsers, 1);
    EXPECT_EQ(first->ChangeSource(nullptr, 1), E_FAIL);
    scene->items.clear();
}

// A device already shown by an item of an internal scene is shared too.
TEST_F(ActivationTest, ChangeSourceSharesADeviceShownInAnInternalScene) {
    ComPtr<CVideoPlaceConfig> internal;
    ASSERT_EQ(CreateVideoPlaceConfig(internal), S_OK);
    ComPtr<CVideoItem> shown = ActiveItem(0);
    ASSERT_EQ(shown->ChangeSource(u"@device:Camera", SOURCE_KIND_CAPTURE_DEVICE), S_OK);
    internal->items.push_back(shown);
    dialog.presentation.internalScenes.emplace(CString(u"internal"), internal);

    ComPtr<CVideoItem> other = ActiveItem(0);
    ASSERT_EQ(other->ChangeSource(u"@device:camera", SOURCE_KIND_CAPTURE_DEVICE), S_OK);
    EXPECT_EQ(other->source.Get(), shown->source.Get());
    EXPECT_EQ(shown->source->shownUsers, 2);
    internal->items.clear();
    dialog.presentation.internalScenes.clear();
}

// Placeholder pages come from "respath", or from the program's folder while that is empty.
TEST_F(ActivationTest, PlaceholderPagesComeFromTheResourceFolder) {
    haldor::testing::TemporaryFolder resources;
    haldor::testing::TemporaryFolder program;
    for (const auto& folder : {resources.path(), program.path()}) {
        std::ofstream(folder / "noscene.html") << "<p>no scene</p>";
    }
    const CString resourceFolder(resources.path().u16string().c_str());
    const CString programFolder(program.path().u16string().c_str());
    module_testing::SetExecutableFolder(programFolder.str());
    const struct {
        CString respath;
        CString pageFolder;
    } cases[] = {{resourceFolder, resourceFolder}, {CString(), programFolder}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.respath.str()));
        dialog.m_resourcePaths[u"respath"] = c.respath;
        ComPtr<CVideoItem> item = NewItem(u"{no such scene}", SOURCE_KIND_SCENE_REFERENCE);
        item->SetHiddenHold(0);
        item->Activate(false);
        ASSERT_EQ(item->childItems.size(), 1u);
        EXPECT_EQ(item->childItems[0]->source->item, c.pageFolder + u"\\noscene.html");
        EXPECT_EQ(item->activeChildIndex, 1);
        item->DetachSource();
    }
    module_testing::ResetExecutableFolder();
}

// A reload of a source that runs gives a game source's object the capture options again.
TEST_F(ActivationTest, AReloadAppliesTheGameCaptureOptions) {
    ComPtr<CVideoItem> item = NewItem(u"<src exe=\"game.exe\"/>", SOURCE_KIND_GAME);
    item->SetHiddenHold(0);
    ASSERT_EQ(item->Activate(false), S_OK);
    CVideoSource& source = *item->source;
    ASSERT_TRUE(source.renderObject);
    source.GameCapShowMouse = 1;
    source.GameCapAlpha = 1;
    source.GameCapPlSmooth = 1;
    item->ReloadSource();
    for (const WCHAR* path : {u"params\\showmouse", u"params\\gsalpha", u"params\\gsftimemode"}) {
        LONG value = 0;
        EXPECT_EQ(source.renderObject->GetInt(path, &value), S_OK) << testing::PrintToString(path);
        EXPECT_EQ(value, 1) << testing::PrintToString(path);
    }
    item->DetachSource();
}

// A reload of a screen source that runs gives its object the capture options again.
TEST_F(ActivationTest, AReloadAppliesTheScreenCaptureOptions) {
    ComPtr<CVideoItem> item =
        NewItem(u"<screen left=\"0\" top=\"0\" width=\"64\" height=\"36\"/>", SOURCE_KIND_SCREEN);
    item->source->ScrCapMethod = 1;
    item->SetHiddenHold(0);
    ASSERT_EQ(item->Activate(false), S_OK);
    CVideoSource& source = *item->source;
    ASSERT_TRUE(source.renderObject);
    ASSERT_GT(source.shownUsers + source.heldHiddenUsers, 0) << "the source runs";
    const IRenderObject* const running = source.renderObject.Get();
    source.ScrCapShowMouse = 1;
    source.ScrCapShowClicks = 1;
    item->ReloadSource();
    ASSERT_EQ(source.renderObject.Get(), running) << "a running source is not made anew";
    for (const WCHAR* path : {u"params\\showmouse", u"params\\showclicks"}) {
        LONG value = 0;
        EXPECT_EQ(source.renderObject->GetInt(path, &value), S_OK) << testing::PrintToString(path);
        EXPECT_EQ(value, 1) << testing::PrintToString(path);
    }
    item->DetachSource();
}

// Re-applying a source's settings gives each of its items the colour matrix of what it shows.
TEST_F(ActivationTest, ReapplyingTheSettingsRecomputesEachItemsColourMatrix) {
    ComPtr<CVideoItem> first = ActiveItem(0);
    ComPtr<CVideoItem> second = NewItem();
    second->SetSource(first->source.Get());
    const Matrix4 before = first->colorMatrix;
    for (CVideoItem* item : {first.Get(), second.Get()}) {
        item->cc_brightness = 40;
    }
    ASSERT_EQ(first->source->ReapplySettings(), S_OK);
    for (CVideoItem* item : {first.Get(), second.Get()}) {
        EXPECT_NE(std::memcmp(&item->colorMatrix, &before, sizeof before), 0);
    }
    first->DetachSource();
}

TEST_F(ActivationTest, ReactivatingAHiddenMediaItemLeavesTheLoadPending) {
    ComPtr<CVideoItem> item = NewItem();
    item->visible = 0;
    item->Reactivate();
    EXPECT_EQ(item->loadPending, 1);
    EXPECT_EQ(item->active, 0);
    item->RunPendingLoad();
    EXPECT_EQ(item->loadPending, 0);
    EXPECT_EQ(item->active, 1);
    EXPECT_TRUE(item->source->renderObject);
}

TEST(PostItemEvent, QueuesNothingWithoutAutomationClients) {
    CHaldorDlg dialog;
    ComPtr<CVideoItem> item;
    ASSERT_EQ(CreateVideoItem(item), S_OK);
    const ULONG before = item->AddRef();
    item->Release();
    PostItemEvent(dialog.m_appEventQueue, item.Get());
    const ULONG after = item->AddRef();
    item->Release();
    EXPECT_EQ(after, before);  // no entry holds the item
}

// Any sequence of showing, hiding, replacing the source and letting go leaves every source
// without users and no engine object alive.
TEST_F(ActivationTest, RandomUseLeavesNoUserAndNoEngineObject) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        std::vector<ComPtr<CVideoItem>> items;
        std::vector<ComPtr<CVideoSource>> sources;
        for (int i = 0; i < 3; ++i) {
            items.push_back(NewItem());
            sources.push_back(items.back()->source);
        }
        for (int step = 0; step < 40; ++step) {
            CVideoItem& item = *items[random() % items.size()];
            switch (random() % 5) {
                case 0:
                    item.SetHiddenHold(0);
                    break;
                case 1:
                    item.SetHiddenHold(1);
                    break;
                case 2:
                    item.Activate(random() % 2 == 0);
                    break;
                case 3:
                    item.SetSource(sources[random() % sources.size()].Get());
                    break;
                default:
                    item.ResetActivation();
                    break;
            }
        }
        items.clear();
        for (const ComPtr<CVideoSource>& source : sources) {
            EXPECT_EQ(source->shownUsers, 0) << seed;
            EXPECT_EQ(source->heldHiddenUsers, 0) << seed;
            EXPECT_TRUE(source->items.empty()) << seed;
        }
        sources.clear();
        EXPECT_EQ(render_testing::LiveObjects().Count(), engineOnly)
            << seed << ::testing::PrintToString(render_testing::LiveObjects().Describe());
    }
}

// "edgeeffectmask" gives an active item a hidden item that plays the mask file, in no scene's
// list; clearing it drops that item, an inactive item makes none, and with the source's
// edge-effect pin the source's other active items take the same mask.
TEST_F(ActivationTest, TheEdgeEffectMaskIsAHiddenItemPlayingTheFile) {
    const std::u16string mask = stage.MediaFile("mask.mp4");
    ComPtr<CVideoItem> first = ActiveItem(0);
    ComPtr<CVideoItem> second = NewItem();
    second->SetSource(first->source.Get());
    ASSERT_EQ(second->Activate(false), S_OK);
    ComPtr<CVideoItem> idle = NewItem();

    ASSERT_EQ(SetItemProperty(idle.Get(), u"prop:edgeeffectmask", mask.c_str(), 255), S_OK);
    EXPECT_FALSE(idle->maskItem) << "an inactive item has no mask";

    ASSERT_EQ(SetItemProperty(first.Get(), u"prop:edgeeffectmask", mask.c_str(), 255), S_OK);
    ASSERT_TRUE(first->maskItem);
    EXPECT_EQ(std::u16string(first->maskItem->source->item.GetString()), mask);
    EXPECT_EQ(first->maskItem->source->type, SOURCE_KIND_MEDIA_FILE);
    EXPECT_NE(first->maskItem->active, 0);
    EXPECT_FALSE(second->maskItem) << "without the pin the other item keeps its own";

    first->source->edgeeffect_pin = 1;
    ASSERT_EQ(SetItemProperty(first.Get(), u"prop:edgeeffectmask", mask.c_str(), 255), S_OK);
    ASSERT_TRUE(second->maskItem);
    EXPECT_EQ(std::u16string(second->edgeeffectmask.GetString()), mask);

    ASSERT_EQ(SetItemProperty(first.Get(), u"prop:edgeeffectmask", u"", 255), S_OK);
    EXPECT_FALSE(first->maskItem);
    EXPECT_FALSE(second->maskItem);
    second->SetSource(nullptr);
}

}  // namespace
