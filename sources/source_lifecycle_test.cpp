#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "engines/mediagraph/media_graph_test_support.h"
#include "engines/render/render_engine_testing.h"
#include "items/script_sink_test_support.h"
#include "items/video_item.h"
#include "platform/files/file_test_support.h"
#include "scenes/scene_test_support.h"
#include "sources/source_companions.h"
#include "sources/video_source.h"
#include "sources/video_source_test_support.h"

namespace {

using haldor::files::testing::ScratchFolder;
using haldor::mediagraph::testing::MediaGraphTest;

// A browser that only remembers whether it was told to hide.
class HidingBrowser final : public ComObject<ICefBrowser> {
public:
    HRESULT Create(BSTR) override { return E_NOTIMPL; }
    HRESULT GetConfiguration(BSTR*) override { return E_NOTIMPL; }
    HRESULT SetCallback(ICefBrowserCB*) override { return E_NOTIMPL; }
    HRESULT SetRenderCallback(ICefBrowserRenderCB*) override { return E_NOTIMPL; }
    HRESULT Navigate(BSTR) override { return E_NOTIMPL; }
    HRESULT LoadString(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT Resize(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT SendInput(DWORD, UINT, WPARAM, LPARAM, LONG) override { return E_NOTIMPL; }
    HRESULT ExecuteScript(BSTR) override { return E_NOTIMPL; }
    HRESULT ExecuteScriptInFrame(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT GetRenderProcessId(DWORD*) override { return E_NOTIMPL; }
    HRESULT GetWindowHandle(HWND*) override { return E_NOTIMPL; }
    HRESULT SetZoom(float) override { return E_NOTIMPL; }
    HRESULT GetZoom(float*) override { return E_NOTIMPL; }
    HRESULT SetHidden(LONG value) override {
        hidden = value;
        return S_OK;
    }
    HRESULT SendProcessMessage(BSTR, BSTR, SAFEARRAY*) override { return E_NOTIMPL; }
    LONG hidden = -1;
};

ComPtr<CVideoItem> NewItem(CHaldorDlg* owner) {
    HRESULT status = S_OK;
    ComPtr<CVideoItem> item = new CVideoItem(nullptr, &status);
    item->owner = owner;
    return item;
}

std::u16string StateOf(IJXMediaGraph* graph) {
    BSTR text = nullptr;
    graph->GetText(u"state\\state", &text);
    std::u16string state = text != nullptr ? text : u"";
    SysFreeString(text);
    return state;
}

TEST(SourceSaveState, PluginConfigurationReplacesTheExtraPartOnce) {
    const WCHAR* texts[][2] = {{u"page.htm*old", u"page.htm*new"},
                               {u"page.htm", u"page.htm*new"},
                               {u"*old", u"*new"},
                               {u"*", u"*new"}};
    for (const auto& [before, after] : texts) {
        ComPtr<CVideoSource> source = NewSource();
        source->browser = new HidingBrowser;
        source->pluginCallMap[CString(u"Configuration")] = CString(u"new");
        source->item = before;
        for (int save = 0; save < 3; ++save) {
            source->SaveState();
        }
        EXPECT_EQ(source->item, CString(after)) << Utf16ToUtf8(before);
    }
}

TEST(SourceSaveState, HtmlTextAndSourcesWithoutPageKeepTheirText) {
    ComPtr<CVideoSource> page = NewSource();
    page->browser = new HidingBrowser;
    page->pluginCallMap[CString(u"Configuration")] = CString(u"new");
    page->item = u"<p>*</p>";
    page->SaveState();
    EXPECT_EQ(page->item, CString(u"<p>*</p>"));

    ComPtr<CVideoSource> noPage = NewSource();
    noPage->pluginCallMap[CString(u"Configuration")] = CString(u"new");
    noPage->item = u"page.htm*old";
    noPage->SaveState();
    EXPECT_EQ(noPage->item, CString(u"page.htm*old"));
}

class SourceRunStateTest : public MediaGraphTest {
protected:
    // A built graph of the catalogue's camera.
    static ComPtr<IJXMediaGraph> DeviceGraph() {
        ComPtr<IJXMediaGraph> graph = NewGraph();
        const std::u16string configuration = u"<configure><source type=\"live\" videodev=\"" +
                                             std::u16string(haldor::mediagraph::testing::kCamera) +
                                             u"\" /><target type=\"graphsplitter\" /></configure>";
        EXPECT_EQ(graph->Build(configuration.c_str()), S_OK);
        return graph;
    }
};

TEST_F(SourceRunStateTest, DeviceGraphFollowsLowPowerWhileUnseen) {
    struct Case {
        INT lowPower;
        INT shown;
        const char16_t* state;
        LONG browserHidden;
    };
    const Case cases[] = {{0, 0, u"running", 0},
                          {1, 0, u"stopped", 1},
                          {2, 0, u"paused", 1},
                          {7, 0, u"stopped", 1},
                          {2, 1, u"running", 0}};
    for (const Case& c : cases) {
        ComPtr<CVideoSource> source = NewSource();
        ComPtr<HidingBrowser> browser(new HidingBrowser);
        source->type = SOURCE_KIND_CAPTURE_DEVICE;
        source->LowPower = c.lowPower;
        source->shownUsers = c.shown;
        source->graphObject = DeviceGraph();
        source->browser = browser;
        source->ApplyRunState();
        EXPECT_EQ(StateOf(source->graphObject.Get()), c.state) << c.lowPower << " " << c.shown;
        EXPECT_EQ(browser->hidden, c.browserHidden) << c.lowPower << " " << c.shown;
    }
}

TEST_F(SourceRunStateTest, LastShownUserUnloadsOnlyWithoutHeldUsers) {
    ComPtr<CVideoSource> source = NewSource();
    source->graphObject = NewGraph();
    source->shownUsers = 1;
    source->heldHiddenUsers = 1;
    EXPECT_EQ(source->ReleaseShownUse(), S_OK);
    EXPECT_TRUE(source->graphObject);

    source->shownUsers = 1;
    source->heldHiddenUsers = 0;
    EXPECT_EQ(source->ReleaseShownUse(), S_OK);
    EXPECT_FALSE(source->graphObject);
    EXPECT_EQ(source->shownUsers, 0);
}

TEST_F(SourceRunStateTest, UnloadReleasesObjectsAndResetsRunningState) {
    ComPtr<CVideoSource> source = NewSource();
    source->graphObject = NewGraph();
    source->effectContainer = NewGraph();
    source->browser = new HidingBrowser;
    source->sharedState = 2;
    source->available = 0;
    source->redrawRequested = 0;
    source->pluginCallMap[CString(u"x")] = CString(u"y");
    source->createdKind = 4;
    source->captureMode = 5;
    source->playable = 1;
    source->audioOnly = 1;
    source->capturedProcessId = 7;
    source->shownUsers = 2;

    source->Unload();
    EXPECT_FALSE(source->graphObject);
    EXPECT_FALSE(source->effectContainer);
    EXPECT_FALSE(source->browser);
    EXPECT_EQ(source->sharedState, 0);
    EXPECT_EQ(source->available, 1);
    EXPECT_EQ(source->redrawRequested, 1);
    EXPECT_TRUE(source->pluginCallMap.empty());
    EXPECT_EQ(source->createdKind, 0);
    EXPECT_EQ(source->captureMode, -1);
    EXPECT_EQ(source->playable, 0);
    EXPECT_EQ(source->audioOnly, 0);
    EXPECT_EQ(source->capturedProcessId, 0u);
    EXPECT_EQ(source->shownUsers, 2);  // users are the items' business
}

TEST_F(SourceRunStateTest, FailedCreationLeavesNoEngineObject) {
    ASSERT_EQ(RegisterRenderEngineClass(), S_OK);
    ComPtr<IRenderEngine> engine;
    ASSERT_EQ(CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                               reinterpret_cast<void**>(engine.GetAddressOf())),
              S_OK);
    const std::size_t engineOnly = render_testing::LiveObjects().Count();
    CHaldorDlg owner;
    owner.m_renderEngine = engine;

    // A source running on objects of an earlier creation is created again and fails.
    ComPtr<CVideoSource> source = NewSource();
    source->owner = &owner;
    source->type = SOURCE_KIND_MEDIA_FILE;
    source->item = u"clip.mp4";
    source->shownUsers = 1;
    ASSERT_EQ(engine->CreateObject(u"<object id=\"old\" type=\"scene\"/>", nullptr,
                                   source->renderObject.ReleaseAndGetAddressOf()),
              S_OK);
    source->graphObject = NewGraph();
    render_testing::RenderEngineHooks::Of(engine.Get())
        ->Failures()
        .Add("CreateObject", E_OUTOFMEMORY, ScriptedFailures::kAlways);

    EXPECT_TRUE(FAILED(source->Start()));
    EXPECT_FALSE(source->renderObject);
    EXPECT_FALSE(source->graphObject);
    EXPECT_EQ(render_testing::LiveObjects().Count(), engineOnly)
        << ::testing::PrintToString(render_testing::LiveObjects().Describe());
    EXPECT_FALSE(source->objectId.IsEmpty());
    owner.m_renderEngine.Reset();
}

TEST(SourceCreate, WithoutRenderEngineFailsUnloaded) {
    CHaldorDlg owner;
    ComPtr<CVideoSource> source = NewSource();
    source->owner = &owner;
    source->captureMode = 3;
    EXPECT_EQ(source->Start(), E_FAIL);
    EXPECT_EQ(source->captureMode, -1);
    source->owner = nullptr;
    EXPECT_EQ(source->Start(), E_FAIL);
}

TEST(SourceChange, SharedKindMovesEveryItemToOneNewSource) {
    CHaldorDlg owner;
    ComPtr<CVideoSource> device = NewSource();
    device->type = SOURCE_KIND_CAPTURE_DEVICE;
    device->item = u"@device:pnp:cam";
    ComPtr<CVideoItem> first = NewItem(&owner);
    ComPtr<CVideoItem> second = NewItem(&owner);
    ComPtr<CVideoItem> third = NewItem(&owner);
    for (CVideoItem* item : {first.Get(), second.Get(), third.Get()}) {
        item->source = device;
        device->AttachItem(item);
    }

    EXPECT_EQ(device->ChangeSourceForAllItems(u"movie.mp4", SOURCE_KIND_MEDIA_FILE), S_OK);
    CVideoSource* moved = first->source.Get();
    ASSERT_NE(moved, device.Get());
    EXPECT_EQ(second->source.Get(), moved);
    EXPECT_EQ(third->source.Get(), moved);
    EXPECT_EQ(moved->item, CString(u"movie.mp4"));
    EXPECT_EQ(moved->type, SOURCE_KIND_MEDIA_FILE);
    EXPECT_EQ(std::vector<CVideoItem*>(moved->items.begin(), moved->items.end()),
              (std::vector<CVideoItem*>{first.Get(), second.Get(), third.Get()}));
    EXPECT_TRUE(device->items.empty());
    EXPECT_EQ(device->item, CString(u"@device:pnp:cam"));
}

TEST(SourceChange, UnsharedSourceChangesInPlace) {
    ComPtr<CVideoSource> source = NewSource();
    source->type = SOURCE_KIND_MEDIA_FILE;
    source->item = u"a.mp4";
    source->LastPosition = 500;
    EXPECT_EQ(source->ChangeSourceForAllItems(u"page.htm", SOURCE_KIND_MEDIA_FILE), S_OK);
    EXPECT_EQ(source->item, CString(u"page.htm"));
    EXPECT_EQ(source->type, SOURCE_KIND_WEB_PAGE);
    EXPECT_EQ(source->LastPosition, 0);
}

TEST(SourceText, SetSourceTextRefusesNullAndKeepsGroupsRegistered) {
    CHaldorDlg owner;
    ComPtr<CVideoSource> source = NewSource();
    source->owner = &owner;
    source->item = u"keep";
    EXPECT_EQ(source->SetSourceText(nullptr, SOURCE_KIND_GROUP), E_POINTER);
    EXPECT_EQ(source->item, CString(u"keep"));

    EXPECT_EQ(source->SetSourceText(u"", SOURCE_KIND_GROUP), S_OK);
    ASSERT_EQ(owner.presentation.nestedScenes.size(), 1u);
    EXPECT_EQ(source->SetSourceText(u"x.3ds", SOURCE_KIND_MEDIA_FILE), S_OK);
    EXPECT_EQ(source->type, SOURCE_KIND_3D_FILE);
    EXPECT_TRUE(owner.presentation.nestedScenes.empty());
}

TEST(SourceGeometry, QuarterTurnTable) {
    struct Case {
        INT enable, mode, angle;
        bool turned;
    };
    const Case cases[] = {{0, 1, 90, false},  {1, 1, 0, true},   {1, 2, 90, true},
                          {1, 2, 270, true},  {1, 2, 450, true}, {1, 2, -90, false},
                          {1, 2, 180, false}, {1, 0, 90, false}};
    for (const Case& c : cases) {
        ComPtr<CVideoSource> source = NewSource();
        source->or_enable = c.enable;
        source->or_mode = c.mode;
        source->or_angle = c.angle;
        EXPECT_EQ(source->IsRotatedQuarterTurn(), c.turned) << c.mode << " " << c.angle;
    }
}

TEST(SourceGeometry, NoItemMeansNoOwnerSizeOrLock) {
    ComPtr<CVideoSource> source = NewSource();
    const SIZE size = source->GetOwnerResolution();
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    EXPECT_EQ(source->GetRenderLock(), nullptr);
    SIZE scene{5, 5};
    source->type = SOURCE_KIND_GROUP;
    EXPECT_FALSE(source->GetSceneSourceSize(scene));
}

// A group source of a 1920 x 1080 owner whose nested scene holds one item over the canvas's
// top-left quarter, so the scene's bounds are half the canvas each way.
ComPtr<CVideoSource> GroupOfAQuarter(CHaldorDlg& owner) {
    owner.m_settings.m_outputWidth = 1920;
    owner.m_settings.m_outputHeight = 1080;
    ComPtr<CVideoSource> group = NewSource();
    group->type = SOURCE_KIND_GROUP;
    ComPtr<CVideoItem> inner = NewItem(&owner);
    inner->pos_right = 0.5f;
    inner->pos_bottom = 0.5f;
    group->nestedScene->items.push_back(inner);
    return group;
}

TEST(SourceGeometry, GroupSizeFollowsItemsAndCanvasTurn) {
    struct Case {
        INT rotation;
        INT keepAspect;
        LONG width, height;
    };
    // Nested scene bounds are half the canvas; the item covers the left half.
    const Case cases[] = {
        {0, 1, 480, 270}, {0, 0, 960, 540}, {90, 1, 270, 152}, {90, 0, 1707, 960}};
    for (const Case& c : cases) {
        CHaldorDlg owner;
        ComPtr<CVideoSource> group = GroupOfAQuarter(owner);
        ComPtr<CVideoItem> shown = NewItem(&owner);
        shown->pos_right = 0.5f;
        shown->rotate_canvas = c.rotation;
        shown->keep_ar = c.keepAspect;
        group->AttachItem(shown.Get());

        SIZE size{0, 0};
        EXPECT_TRUE(group->GetSceneSourceSize(size));
        EXPECT_EQ(size.cx, c.width) << c.rotation << " " << c.keepAspect;
        EXPECT_EQ(size.cy, c.height) << c.rotation << " " << c.keepAspect;
        SIZE native{0, 0};
        EXPECT_TRUE(group->GetNativeSize(native, false));
        EXPECT_EQ(native.cx, c.width);
        EXPECT_EQ(group->GetRenderLock(), &owner.m_renderLock);
        group->items.Clear();
    }
}

// A group's size follows the rectangle its item shows under the scene's current preset.
TEST(SourceGeometry, GroupSizeFollowsTheRectangleOfTheScenesPreset) {
    CHaldorDlg owner;
    ComPtr<CVideoSource> group = GroupOfAQuarter(owner);
    ComPtr<CVideoPlaceConfig> scene;
    ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
    ComPtr<CVideoItem> shown = NewItem(&owner);
    scene->items.push_back(shown);
    shown->SetSceneConfig(scene.Get());
    shown->pos_right = 0.5f;
    shown->keep_ar = 1;
    GUID preset = GUID_NULL;
    ASSERT_EQ(scene->AddPreset(&preset), S_OK);
    shown->PrepareForPreset(preset);
    group->AttachItem(shown.Get());

    SIZE size{0, 0};
    EXPECT_TRUE(group->GetSceneSourceSize(size));
    EXPECT_EQ(size.cx, 480) << "the item's own half-width rectangle";
    // Under the preset the item covers the whole canvas.
    scene->preset_id = preset;
    shown->pos_an = 1;
    shown->GetPosRect() = RectF{0, 0, 1, 1};
    EXPECT_TRUE(group->GetSceneSourceSize(size));
    EXPECT_EQ(size.cx, 960);
    EXPECT_EQ(size.cy, 540);
    EXPECT_FLOAT_EQ(shown->pos_right, 0.5f) << "the item's own rectangle is left as it was";
    group->items.Clear();
    scene->items.clear();
}

class CompanionTest : public ::testing::Test {
protected:
    CString Path(const std::string& name) const {
        return CString(ScratchFolder::ModelPath(folder / name));
    }
    ScratchFolder folder;
};

TEST_F(CompanionTest, ConfigurationPageAndOptionsBesideThePage) {
    ScratchFolder::Write(folder / "both.htm", "");
    ScratchFolder::Write(folder / "both.cfg", "");
    ScratchFolder::Write(folder / "both_config.htm", "");
    ScratchFolder::Write(folder / "both.xml", "<options a=\"1\"/>");
    ScratchFolder::Write(folder / "second.HTML", "");
    ScratchFolder::Write(folder / "second_config.HTML", "");
    ScratchFolder::Write(folder / "second.xml", "<options b=\"2\"/>");
    ScratchFolder::Write(folder / "bad.mht", "");
    ScratchFolder::Write(folder / "bad.xml", "<unclosed");
    ScratchFolder::Write(folder / "movie.cfg", "");
    struct Case {
        CString text;
        CString page;
        bool options;
    };
    const Case cases[] = {
        {Path("both.htm"), Path("both.cfg"), true},
        {Path("second.HTML") + u"*extra", Path("second_config.HTML"), true},
        {CString(u"htmlurl:") + Path("both.htm") + u"*<p/>", Path("both.cfg"), true},
        {CString(u"htmlurl:") + Path("second.HTML"), Path("second_config.HTML"), true},
        {Path("bad.mht"), CString(), false},
        {Path("movie.mp4"), CString(), false},
        {CString(u"<p>") + Path("both.htm"), CString(), false},
        {CString(u"html:plugin:") + Path("both.htm") + u"*cfg", CString(), false},
    };
    for (const Case& c : cases) {
        CString page;
        CString options;
        FindCompanionFiles(CompanionPagePath(c.text, nullptr), page, options);
        EXPECT_EQ(page, c.page) << Utf16ToUtf8(c.text.str());
        EXPECT_EQ(!options.IsEmpty(), c.options) << Utf16ToUtf8(c.text.str());
    }
}

// A page the owner serves by name has its companions beside the file the name resolves to, or,
// for markup it holds, beside the address the markup loads as; without an owner, or for a name
// the owner does not know, there are none.
TEST_F(CompanionTest, APageServedByNameHasItsCompanionsBesideWhatTheNameResolvesTo) {
    ScratchFolder::Write(folder / "panel.htm", "");
    ScratchFolder::Write(folder / "panel.cfg", "");
    ScratchFolder::Write(folder / "panel.xml", "<options a=\"1\"/>");
    ScratchFolder::Write(folder / "markup.html", "");
    ScratchFolder::Write(folder / "markup_config.html", "");
    CHaldorDlg owner;
    owner.m_htmlContent[u"panel"] = Path("panel.htm");
    owner.m_htmlContent[u"markup"] = u"<p>held</p>";
    owner.m_htmlUrls[u"markup"] = Path("markup.html");
    owner.m_htmlContent[u"inline"] = u"<p>held</p>";
    struct Case {
        CString text;
        CHaldorDlg* owner;
        CString page;
        bool options;
    };
    const Case cases[] = {
        {u"html:panel", &owner, Path("panel.cfg"), true},
        {u"html:PANEL", &owner, Path("panel.cfg"), true},
        {u"html:markup", &owner, Path("markup_config.html"), false},
        {u"html:inline", &owner, CString(), false},
        {u"html:unknown", &owner, CString(), false},
        {u"html:panel", nullptr, CString(), false},
        {u"html:plugin:panel", &owner, CString(), false},
    };
    for (const Case& c : cases) {
        CString page;
        CString options;
        FindCompanionFiles(CompanionPagePath(c.text, c.owner), page, options);
        EXPECT_EQ(page, c.page) << Utf16ToUtf8(c.text.str());
        EXPECT_EQ(!options.IsEmpty(), c.options) << Utf16ToUtf8(c.text.str());
    }
}

TEST_F(CompanionTest, LargeOptionsFileIsReadOnce) {
    ScratchFolder::Write(folder / "big.htm", "");
    std::string xml = "<options>";
    while (xml.size() < (4u << 20)) {
        xml += "<entry name=\"n\" value=\"v\"/>";
    }
    xml += "</options>";
    ScratchFolder::Write(folder / "big.xml", xml);
    CString page;
    CString options;
    FindCompanionFiles(CompanionPagePath(Path("big.htm"), nullptr), page, options);
    EXPECT_GT(options.GetLength(), 4 << 20);
}

TEST(CookieOptions, AttributesPresentDecideTheirBits) {
    struct Case {
        const WCHAR* document;
        INT flagsBefore;
        INT flagsAfter;
        const WCHAR* path;
    };
    const Case cases[] = {
        {u"<p cookiepath=\"/c\" cookiepersist=\"1\" localrequestctx=\"2\"/>", 0, 0x7, u"/c"},
        {u"<p cookiepersist=\"0\" localrequestctx=\"0\"/>", 0x7, 0x2, u"old"},
        {u"<p/>", 0x5, 0x5, u"old"},
        {u"not xml", 0x1, 0x1, u"old"},
        {u"", 0x1, 0x1, u"old"},
    };
    for (const Case& c : cases) {
        CString path(u"old");
        INT flags = c.flagsBefore;
        ApplyCookieOptions(CString(c.document), path, flags);
        EXPECT_EQ(flags, c.flagsAfter) << Utf16ToUtf8(c.document);
        EXPECT_EQ(path, CString(c.path)) << Utf16ToUtf8(c.document);
    }
    std::u16string large = u"<p cookiepath=\"" + std::u16string(2 << 20, u'x') + u"\"/>";
    CString path;
    INT flags = 0;
    ApplyCookieOptions(CString(large), path, flags);
    EXPECT_EQ(path.GetLength(), 2 << 20);
}

}  // namespace

TEST(SourceQueries, AnyItemHasHandlersAsksEveryItemForTheEmptyEventName) {
    CHaldorDlg owner;
    ComPtr<CVideoSource> source = NewSource();
    EXPECT_FALSE(source->AnyItemHasHandlers());  // no item at all
    ComPtr<CVideoItem> first = NewItem(&owner);
    ComPtr<CVideoItem> second = NewItem(&owner);
    source->AttachItem(first.Get());
    source->AttachItem(second.Get());
    EXPECT_FALSE(source->AnyItemHasHandlers());

    OpenPage page;
    second->AddHandler(page.sink.Get(), nullptr, u"meters-update");
    EXPECT_FALSE(source->AnyItemHasHandlers());  // another event's listener only
    second->AddHandler(page.sink.Get(), nullptr, u"");
    EXPECT_TRUE(source->AnyItemHasHandlers());
    page.Close();  // a closed page stops counting
    EXPECT_FALSE(source->AnyItemHasHandlers());
    source->items.Clear();
}

TEST(SourceQueries, ALoopingPlaylistOfFewerThanTwoEntriesPlaysAgain) {
    const struct {
        BOOL loop;
        std::size_t entries;
        INT stored;
        INT action;
    } cases[] = {
        {1, 0, 3, 2}, {1, 1, 3, 2}, {1, 2, 3, 3}, {0, 1, 3, 3}, {0, 0, 0, 0}, {1, 5, 1, 1},
    };
    for (const auto& c : cases) {
        ComPtr<CVideoSource> source = NewSource();
        source->playlistLoop = c.loop;
        source->playlist.resize(c.entries);
        source->OpWhenFinished = c.stored;
        EXPECT_EQ(source->GetFinishAction(), c.action)
            << c.loop << " " << c.entries << " " << c.stored;
    }
}

namespace {

// Output viewers show the objects of the replay output their text names, bound when the output
// comes or goes and again whenever the source is made, which happens under the render lock.
class OutputViewerTest : public SceneUsersTest {
protected:
    // A replay output of that name with its graph, picture object and their id, stored and
    // published to its viewers as a start does.
    OutputEntry& StartReplay(const WCHAR* name, INT scheduleEnabled) {
        CAutoLock outputsLock(&dialog.m_outputsLock);
        OutputEntry& output = dialog.m_outputs[name];
        output.channelName = name;
        output.writer.targetType = kTargetReplay;
        output.writer.writerGraph = NewMediaGraph();
        EXPECT_EQ(dialog.m_renderEngine->CreateObject(
                      u"<object id=\"obj-replay\" type=\"video\"><bitmapinfoheader/></object>",
                      nullptr, output.writer.renderVideoObject.ReleaseAndGetAddressOf()),
                  S_OK);
        output.writer.renderVideoObjectId = u"obj-replay";
        output.writer.scheduleEnabled = scheduleEnabled;
        dialog.RestartReplaySources(name);
        return output;
    }
    void StopReplay(const WCHAR* name) {
        CAutoLock outputsLock(&dialog.m_outputsLock);
        dialog.m_outputs.erase(name);
        dialog.RestartReplaySources(name);
    }
    CVideoSource& Viewer(CVideoPlaceConfig& scene, const WCHAR* channel) {
        CVideoItem* item = AddItem(scene, channel, SOURCE_KIND_OUTPUT_VIEWER);
        item->PropagateOwnerToSource();
        return *item->source;
    }
    // Made again as an item's activation makes it: under the render lock. Debug builds stop the
    // program if the outputs lock were taken inside it.
    HRESULT CreateUnderRenderLock(CVideoSource& source) {
        CAutoLock renderLock(&dialog.m_renderLock);
        return source.Create();
    }
};

TEST_F(OutputViewerTest, AViewerShowsItsReplayOutputsObjectsFromItsStartToItsStop) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoSource& viewer = Viewer(*scene, u"replay1");
    CVideoSource& otherChannel = Viewer(*scene, u"Replay1");  // names match exactly
    ASSERT_EQ(CreateUnderRenderLock(viewer), S_OK);
    EXPECT_FALSE(viewer.graphObject);
    EXPECT_TRUE(viewer.objectId.IsEmpty());

    const OutputEntry& output = StartReplay(u"replay1", 0);
    for (CVideoSource* source : {&viewer, &otherChannel}) {
        ASSERT_EQ(CreateUnderRenderLock(*source), S_OK);
    }
    EXPECT_EQ(viewer.graphObject.Get(), output.writer.writerGraph.Get());
    EXPECT_EQ(viewer.renderObject.Get(), output.writer.renderVideoObject.Get());
    EXPECT_EQ(viewer.objectId, u"obj-replay");
    EXPECT_EQ(viewer.outputShown, 1);
    EXPECT_FALSE(otherChannel.graphObject);
    EXPECT_FALSE(otherChannel.renderObject);

    StopReplay(u"replay1");
    ASSERT_EQ(CreateUnderRenderLock(viewer), S_OK);
    EXPECT_FALSE(viewer.graphObject);
    EXPECT_FALSE(viewer.renderObject);
    EXPECT_TRUE(viewer.objectId.IsEmpty());
}

// A replay held back by its schedule is not shown by its viewers; an output without its picture
// object (a stream or a recording of the name) shows in none.
TEST_F(OutputViewerTest, AScheduledReplayIsHiddenAndAnOutputWithoutAPictureObjectIsNotShown) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoSource& viewer = Viewer(*scene, u"replay1");
    StartReplay(u"replay1", 1);
    ASSERT_EQ(CreateUnderRenderLock(viewer), S_OK);
    EXPECT_TRUE(viewer.graphObject);
    EXPECT_EQ(viewer.outputShown, 0);

    {
        CAutoLock outputsLock(&dialog.m_outputsLock);
        OutputEntry& output = dialog.m_outputs[u"replay1"];
        output.writer.renderVideoObject.Reset();
        output.writer.renderVideoObjectId.Empty();
        dialog.RestartReplaySources(u"replay1");
    }
    ASSERT_EQ(CreateUnderRenderLock(viewer), S_OK);
    EXPECT_FALSE(viewer.graphObject);
    StopReplay(u"replay1");
}

// A schedule turned on or off by a command decides whether viewers made afterwards show the
// replay.
TEST_F(OutputViewerTest, AScheduleCommandDecidesWhetherLaterViewersShowTheReplay) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoSource& viewer = Viewer(*scene, u"replay1");
    StartReplay(u"replay1", 0);
    const auto schedule = [&](int enable) {
        CString document;
        document.Format(
            u"<configuration name=\"replay1\"><cmd name=\"StreamSchedule\" enable=\"%d\" />"
            u"</configuration>",
            enable);
        CAutoLock outputsLock(&dialog.m_outputsLock);
        return dialog.ChangeStream(document, 0);
    };
    ASSERT_EQ(schedule(1), S_OK);
    ASSERT_EQ(CreateUnderRenderLock(viewer), S_OK);
    EXPECT_EQ(viewer.outputShown, 0);
    ASSERT_EQ(schedule(0), S_OK);
    ASSERT_EQ(CreateUnderRenderLock(viewer), S_OK);
    EXPECT_EQ(viewer.outputShown, 1);
    StopReplay(u"replay1");
}

}  // namespace
