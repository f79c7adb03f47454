#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "app/preloaded_sources.h"
#include "control/events/shell_page_test_support.h"
#include "items/video_item.h"
#include "platform/files/file_test_support.h"
#include "platform/text/convert.h"
#include "scenes/haldor_view.h"
#include "scenes/presentation_file.h"
#include "scenes/video_dlg.h"
#include "sources/video_source.h"

namespace {

using LoadTestScratch = haldor::files::testing::ScratchFolder;

// A dialog without engines and its two views, and a presentation built in memory that the tests
// write out as text or as a file and load back through the dialog.
class PresentationLoadTest : public testing::Test {
protected:
    void SetUp() override {
        dialog.m_appEventQueue.SetPageHost(&page);
        for (int i = 0; i < 2; ++i) {
            auto view = std::make_unique<CHaldorView>();
            view->Bind(&dialog, i);
            view->m_enabled = 1;
            dialog.m_views.push_back(std::move(view));
        }
    }
    void TearDown() override {
        // Last first: a view that goes may still ask the dialog about the views before it.
        while (!dialog.m_views.empty()) {
            dialog.m_views.pop_back();
        }
        dialog.presentation.placements.clear();
        dialog.presentation.internalScenes.clear();
        dialog.presentation.nestedScenes.clear();
        source.placements.clear();
        dialog.m_appEventQueue.SetPageHost(nullptr);
    }

    CVideoPlaceConfig* AddScene() {
        ComPtr<CVideoPlaceConfig> scene;
        EXPECT_EQ(CreateVideoPlaceConfig(scene), S_OK);
        source.placements.push_back(scene);
        return scene.Get();
    }
    CVideoItem* AddItem(CVideoPlaceConfig& scene, SourceKind kind, const WCHAR* text) {
        ComPtr<CVideoItem> item;
        EXPECT_EQ(CreateVideoItem(item), S_OK);
        item->source->type = kind;
        item->source->item = text;
        scene.items.push_back(item);
        return item.Get();
    }
    CString Text() {
        CString text;
        EXPECT_EQ(WritePresentationText(source, text), S_OK);
        return text;
    }
    CVideoItem& Loaded(int scene, int item) {
        return **std::next(
            (*std::next(dialog.presentation.placements.begin(), scene))->items.begin(), item);
    }

    RecordingShellPage page;
    CHaldorDlg dialog;
    CVideoPlacementXML source;
    LoadTestScratch folder;
};

TEST_F(PresentationLoadTest, EqualSourcesBecomeOneAndRepeatedItemIdsAreRenewed) {
    CVideoPlaceConfig* first = AddScene();
    CVideoPlaceConfig* second = AddScene();
    CVideoItem* camera = AddItem(*first, SOURCE_KIND_CAPTURE_DEVICE, u"@device:pnp:cam1");
    AddItem(*second, SOURCE_KIND_CAPTURE_DEVICE, u"@DEVICE:PNP:CAM1");
    AddItem(*second, SOURCE_KIND_CAPTURE_DEVICE, u"@device:pnp:cam2");
    CVideoItem* copy = AddItem(*second, SOURCE_KIND_PICTURE, u"/p/a.png");
    copy->id = camera->id;
    CVideoItem* clipA = AddItem(*first, SOURCE_KIND_MEDIA_FILE, u"/m/a.mp4");
    CVideoItem* clipB = AddItem(*second, SOURCE_KIND_MEDIA_FILE, u"/m/other.mp4");
    clipB->source->srcid = clipA->source->srcid;

    ASSERT_EQ(dialog.LoadPresentation(Text().GetString()), S_OK);
    EXPECT_EQ(Loaded(0, 0).source, Loaded(1, 0).source) << "one device, one source";
    EXPECT_NE(Loaded(0, 0).source, Loaded(1, 1).source);
    EXPECT_EQ(Loaded(0, 1).source, Loaded(1, 3).source) << "one source id, one source";
    EXPECT_TRUE(IsEqualGUID(Loaded(0, 0).id, camera->id));
    EXPECT_FALSE(IsEqualGUID(Loaded(1, 2).id, camera->id));
    EXPECT_EQ(std::count(page.scripts.begin(), page.scripts.end(),
                         u"AppOnEvent('OnSceneDeleteAll', 'loadpres', '');"),
              1);
}

// A presentation's text is written over the text it had, into its memory: an earlier text
// longer or shorter, of other characters, leaves nothing of itself behind.
TEST_F(PresentationLoadTest, ATextWrittenOverAnEarlierOneHoldsOnlyItsOwn) {
    AddItem(*AddScene(), SOURCE_KIND_PICTURE, u"/p/caf\u00e9-\U0001F600.png");
    const CString fresh = Text();
    ASSERT_NE(fresh.Find(u"caf\u00e9-\U0001F600.png"), -1);
    const CString earlierTexts[] = {
        CString(std::u16string(3 * static_cast<std::size_t>(fresh.GetLength()), u'\u00e9')),
        CString(u"<x/>"), fresh};
    for (const CString& earlier : earlierTexts) {
        CString text = earlier;
        ASSERT_EQ(WritePresentationText(source, text), S_OK);
        EXPECT_EQ(text, fresh);
    }
}

TEST_F(PresentationLoadTest, TheProgramViewOpensTheSavedSceneAndOtherViewsNone) {
    for (int i = 0; i < 3; ++i) {
        AddScene();
    }
    struct Case {
        INT cur;
        BOOL view1Enabled;
        INT view0;
    };
    const Case cases[] = {{2, 1, 2}, {-5, 1, SceneRef::kNone}, {7, 0, 2}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cur);
        source.cur = c.cur;
        dialog.m_views[1]->m_enabled = c.view1Enabled;
        dialog.m_views[1]->m_currentSceneRef = SceneRef(1);
        ASSERT_EQ(dialog.LoadPresentation(Text().GetString()), S_OK);
        EXPECT_EQ(dialog.m_views[0]->m_currentSceneRef.number, c.view0);
        EXPECT_EQ(dialog.m_views[1]->m_currentSceneRef.number, SceneRef::kNone);
        if (c.view0 >= 0) {
            EXPECT_EQ(dialog.m_views[0]->ShownScene(),
                      std::next(dialog.presentation.placements.begin(), c.view0)->Get());
        }
    }
}

TEST_F(PresentationLoadTest, RelativeMediaOfAFileFollowItsFolder) {
    CVideoPlaceConfig* scene = AddScene();
    AddItem(*scene, SOURCE_KIND_PICTURE, u"clips/intro.png");
    AddItem(*scene, SOURCE_KIND_MEDIA_FILE, u"/media/abs.mp4");
    AddItem(*scene, SOURCE_KIND_WEB_PAGE, u"pages/index.html");
    CVideoItem* playlist = AddItem(*scene, SOURCE_KIND_MEDIA_FILE, u"a.mp4");
    playlist->source->FilePlaylist = u"a.mp4*s*1*1*100*0*0*0**|b.mp4*s*1*1*100*0*0*0**";
    const std::string file = (folder / "show.HPres").string();
    ASSERT_EQ(SavePresentationFile(source, CString(Utf8ToUtf16(file)), 0), S_OK);
    const std::u16string base = LoadTestScratch::ModelPath(folder.path()) + u"/";

    ASSERT_EQ(dialog.LoadPresentation(Utf8ToUtf16(file).c_str()), S_OK);
    EXPECT_EQ(Loaded(0, 0).source->item, base + u"clips/intro.png");
    EXPECT_EQ(Loaded(0, 1).source->item, u"/media/abs.mp4");
    EXPECT_EQ(Loaded(0, 2).source->item, u"pages/index.html") << "web pages are no files";
    EXPECT_EQ(Loaded(0, 3).source->item, base + u"a.mp4");
    ASSERT_EQ(Loaded(0, 3).source->playlist.size(), 2u);
    EXPECT_EQ(Loaded(0, 3).source->playlist[1].file, base + u"b.mp4");
    EXPECT_NE(Loaded(0, 3).source->FilePlaylist.Find((base + u"b.mp4").c_str()), -1);

    ASSERT_EQ(dialog.LoadPresentation((Utf8ToUtf16(file) + u"|/other//").c_str()), S_OK);
    EXPECT_EQ(Loaded(0, 0).source->item, u"/other/clips/intro.png");

    // A document given as text never moves its paths.
    ASSERT_EQ(dialog.LoadPresentation(Text().GetString()), S_OK);
    EXPECT_EQ(Loaded(0, 0).source->item, u"clips/intro.png");
}

// Many items, each source shown by two of them under one repeated item id: every item is met
// once and looked up by hash, so the load stays in proportion to the document. Pictures, which
// start no device graphs, in a scene that is not shown: only the load itself is measured.
TEST_F(PresentationLoadTest, ALargePresentationMergesInOnePass) {
    CVideoPlaceConfig* scene = AddScene();
    AddScene();
    source.cur = 1;
    constexpr int kSources = 1250;
    for (int i = 0; i < kSources; ++i) {
        const std::u16string file = u"/p/" + Utf8ToUtf16(std::to_string(i)) + u".png";
        CVideoItem* first = AddItem(*scene, SOURCE_KIND_PICTURE, file.c_str());
        CVideoItem* second = AddItem(*scene, SOURCE_KIND_PICTURE, file.c_str());
        second->id = first->id;
        second->source->srcid = first->source->srcid;
    }
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(dialog.LoadPresentation(Text().GetString()), S_OK);
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Each missing picture is told once, naming the presentation given as text by that, not by
    // its whole text again for every file.
    std::size_t told = 0;
    for (std::size_t at = log.find("] presentation "); at != std::string::npos;
         at = log.find("] presentation ", at + 1)) {
        EXPECT_EQ(log.compare(at, 36, "] presentation (text): the file of \""), 0)
            << log.substr(at, 80);
        ++told;
    }
    EXPECT_EQ(told, static_cast<std::size_t>(kSources));
    const CVideoPlaceConfig& loaded = *dialog.presentation.placements.front();
    ASSERT_EQ(loaded.items.size(), static_cast<std::size_t>(2 * kSources));
    std::vector<GUID> ids;
    for (auto item = loaded.items.begin(); item != loaded.items.end(); std::advance(item, 2)) {
        const CVideoItem& first = **item;
        const CVideoItem& second = **std::next(item);
        EXPECT_EQ(first.source, second.source);
        EXPECT_FALSE(IsEqualGUID(first.id, second.id));
        ids.push_back(first.id);
        ids.push_back(second.id);
    }
    std::sort(ids.begin(), ids.end(),
              [](const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) < 0; });
    EXPECT_EQ(std::unique(ids.begin(), ids.end(), IsEqualGUID) - ids.begin(), 2 * kSources);
}

TEST_F(PresentationLoadTest, RunningDevicesStayOnlyWhileTheirSettingsAgree) {
    auto record = [](const WCHAR* id, INT width) {
        CVideoPlaceGlobalCam camera;
        camera.id = id;
        camera.width = width;
        camera.xbarroute1 = u"1,2";
        return camera;
    };
    struct Case {
        const char* what;
        const WCHAR* kind;
        std::optional<CVideoPlaceGlobalCam> before;
        std::optional<CVideoPlaceGlobalCam> after;
        bool kept;
    };
    CVideoPlaceGlobalCam otherRoutes = record(u"obj-moniker-cam", 1920);
    otherRoutes.xbarroute1 = u"3,4";
    otherRoutes.camctrl = u"zoom:2";
    const Case cases[] = {
        {"no record in either", kCaptureDeviceSharingKind, std::nullopt, std::nullopt, true},
        {"equal records", kCaptureDeviceSharingKind, record(u"obj-moniker-cam", 1920),
         record(u"obj-moniker-cam", 1920), true},
        {"only routes and controls differ", kCaptureDeviceSharingKind,
         record(u"obj-moniker-cam", 1920), otherRoutes, true},
        {"another format", kCaptureDeviceSharingKind, record(u"obj-moniker-cam", 1920),
         record(u"obj-moniker-cam", 1280), false},
        {"a record only before", kCaptureDeviceSharingKind, record(u"obj-moniker-cam", 1920),
         std::nullopt, false},
        {"a record only after", kCaptureDeviceSharingKind, std::nullopt,
         record(u"obj-moniker-cam", 1920), false},
        {"an external source", kExternalSourceSharingKind, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVideoPlaceGlobal before;
        if (c.before) {
            before.cameras[u"obj-moniker-cam"] = *c.before;
        }
        dialog.presentation.global.cameras.clear();
        if (c.after) {
            dialog.presentation.global.cameras[u"obj-moniker-cam"] = *c.after;
        }
        dialog.m_preloadedSources.clear();
        dialog.m_preloadedSources[u"obj-moniker-cam"].sharingKind = c.kind;
        dialog.KeepUnchangedDevices(before);
        EXPECT_EQ(dialog.m_preloadedSources.contains(u"obj-moniker-cam"), c.kept);
    }
}

}  // namespace
