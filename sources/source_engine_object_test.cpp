// The source's engine object made by the render engine stand-in, through the main dialog.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "app/main_dialog_messages.h"
#include "common/xml/serialize_node_testing.h"
#include "common/xml/xml_tree_test_support.h"
#include "engines/browser/browser_component_testing.h"
#include "engines/render/render_engine_testing.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "platform/com/com_testing.h"
#include "platform/files/file_test_support.h"
#include "platform/picture/picture_test_files.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_test_support.h"
#include "sources/source_engine_description.h"
#include "sources/source_render_test_support.h"
#include "sources/video_source.h"

using haldor::xml::testing::CanonicalXml;

namespace {

class SourceEngineObjectTest : public SourceOnRenderEngineTest {
protected:
    void SetUp() override {
        SourceOnRenderEngineTest::SetUp();
        media = stage.MediaFile("a.mp4");
        haldor::devices::testing::CatalogueBuilder()
            .Camera(u"@device:pnp:cam", u"Camera")
            .VideoFormat(MEDIASUBTYPE_YUY2, 640, 480, 333333)
            .Install();
    }

    std::string Description() {
        const std::optional<std::u16string> description = hooks->Description(kObjectId);
        return description ? CanonicalXml(*description) : std::string("<none>");
    }

    using Values = std::vector<std::pair<std::u16string, CString>>;

    static CString Decimal(INT64 value) {
        CString text;
        text.Format(u"%I64d", value);
        return text;
    }

    // The description a source with default settings gets, with `values` written over the
    // common keys, as a canonical tree.
    std::string Expected(const Values& values) {
        CString common;
        common.Format(
            u"<object id=\"%s\">"
            u"<bitmapinfoheader/>"
            u"<params mipmaps=\"0\" yuvtorgb=\"\" deinterlace=\"0\" postproc=\"\"/>"
            u"<audio wasapi=\"disable\" level=\"1\"/>"
            u"<tobii enable=\"0\" decay=\"9.700000286e-01\" strength=\"8.999999762e-01\" "
            u"radius=\"7.000000030e-02\" color=\"2155905152\" fill=\"0\"/>"
            u"<zoom left=\"0.000000000e+00\" top=\"0.000000000e+00\" right=\"1.000000000e+00\" "
            u"bottom=\"1.000000000e+00\"/>"
            u"<event hWnd=\"%I64d\" Msg=\"1049\" wParam=\"%I64u\"/>"
            u"</object>",
            kObjectId, static_cast<INT64>(reinterpret_cast<std::intptr_t>(dialog.m_hWnd)),
            static_cast<UINT64>(source->m_eventRegistration.Id()));
        CJXXMLParser2 expected;
        EXPECT_EQ(expected.LoadXml(common), S_OK);
        for (const auto& [path, value] : values) {
            EXPECT_EQ(expected.SetValue(path.c_str(), value), S_OK);
        }
        CString xml;
        EXPECT_EQ(expected.GetXml(xml), S_OK);
        return CanonicalXml(xml.str());
    }

    // A picture file of that size, one colour but its top-left pixel.
    std::u16string WritePicture(int width, int height) {
        std::vector<BYTE> pixels = picture_test_files::SolidPixels(width, height, 10, 20, 30, 255);
        pixels[0] = 200;
        const std::vector<BYTE> png = picture_test_files::EncodeBmp(width, height, pixels, 32);
        const auto file =
            folder / ("p" + std::to_string(width) + "x" + std::to_string(height) + ".bmp");
        haldor::files::testing::ScratchFolder::Write(file, std::string(png.begin(), png.end()));
        return haldor::files::testing::ScratchFolder::ModelPath(file);
    }

    haldor::files::testing::ScratchFolder folder;
    // A media file the graphs of media-file sources open.
    std::u16string media;
};

TEST_F(SourceEngineObjectTest, AMediaFileIsAPartlyInitialisedVideoObjectDescribedInFull) {
    source->yuvtorgb = u"bt601";
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_MEDIA_FILE, media, nullptr), S_OK);
    ASSERT_TRUE(source->renderObject);
    EXPECT_EQ(Description(), Expected({{u"type", u"video"},
                                       {u"params\\yuvtorgb", u"bt601"},
                                       {u"params\\partialinit", u"1"},
                                       {u"init", u"0"}}));
    // The description as written, before the engine set "init", is kept for later updates.
    EXPECT_EQ(CanonicalXml(source->objectText.str()).find(" init="), std::string::npos);
    EXPECT_NE(source->objectText.Find(u"partialinit=\"1\""), -1);
}

// Each row: the kind, its text and what decides a screen source's mode, and the keys its
// description carries beyond the common ones. The whole description is compared.
TEST_F(SourceEngineObjectTest, EachKindIsDescribedWithItsTypeAndKeys) {
    CZorvicGameSourceXML_src game;
    game.pid = 4321;
    game.handle = 77;
    game.hwnd = 99;
    dialog.m_settings.SetGameSourceUniqueId(u"{gs}");
    const CString window = Decimal(reinterpret_cast<std::intptr_t>(dialog.m_hWnd));
    constexpr DWORD kAllMethods = 0x1FE;
    const Values partial = {{u"type", u"video"}, {u"params\\partialinit", u"1"}, {u"init", u"0"}};
    const Values screenKeys = {{u"params\\showmouse", u"1"},
                               {u"params\\showclicks", u"1"},
                               {u"params\\scrcaplayered", u"1"},
                               {u"params\\scrcapwindowdc", u"0"}};
    const auto with = [](Values values, const Values& more) {
        values.insert(values.end(), more.begin(), more.end());
        return values;
    };
    struct Row {
        const char* name;
        int kind;
        CString text;
        const CZorvicGameSourceXML_src* target;
        int screenMethod;
        DWORD methods;
        bool windows8;
        bool windows10;
        Values keys;
    };
    const CString screen = u"<screen hwnd=\"0\"/>";
    const Row rows[] = {
        {"media file", SOURCE_KIND_MEDIA_FILE, media, nullptr, 3, kAllMethods, true, true, partial},
        {"capture device", 2, u"@device:pnp:cam", nullptr, 3, kAllMethods, true, true, partial},
        {"presentation", SOURCE_KIND_PRESENTATION, u"a.pptx", nullptr, 3, kAllMethods, true, true,
         partial},
        {"3D file",
         SOURCE_KIND_3D_FILE,
         u"C:\\m.3ds",
         nullptr,
         3,
         kAllMethods,
         true,
         true,
         {{u"type", u"3ds"},
          {u"data\\filename", u"C:\\m.3ds"},
          {u"params\\partialinit", u"1"},
          {u"init", u"0"}}},
        {"web page",
         SOURCE_KIND_WEB_PAGE,
         u"https://h/p",
         nullptr,
         3,
         kAllMethods,
         true,
         true,
         {{u"type", u"cef"},
          {u"data\\value", window},
          {u"params\\partialinit", u"1"},
          {u"init", u"0"}}},
        {"game",
         7,
         u"",
         &game,
         3,
         kAllMethods,
         true,
         true,
         {{u"type", u"game"},
          {u"data\\filename", u"\\\\.\\pipe\\{gs}_ZorvicGameSource_pid4321"},
          {u"data\\value", u"77"},
          {u"params\\showmouse", u"0"},
          {u"params\\surfacesharing", u"0"},
          {u"params\\gsencode", u"0"},
          {u"params\\gsalpha", u"0"},
          {u"params\\gsftimefactor", u"0"},
          {u"params\\gsftimemode", u"0"},
          {u"params\\gsftimelimit", u"0"},
          {u"params\\idealwidth", u"0"},
          {u"params\\idealheight", u"0"},
          {u"params\\idealformat", u"0"},
          {u"params\\gsrenderfix", u"0"},
          {u"params\\gswndfilter", u""}}},
        {"screen, window named, no DC capture", 5, screen, nullptr, 3, kAllMethods, true, true,
         with({{u"type", u"screenw8"}, {u"data\\filename", screen}}, screenKeys)},
        {"screen before Windows 8", 5, screen, nullptr, 3, kAllMethods, false, false,
         with({{u"type", u"screen"}, {u"data\\filename", screen}}, screenKeys)},
        {"screen method 8", 5, screen, nullptr, 8, kAllMethods, true, true,
         with({{u"type", u"screen"}, {u"params\\scrcapmode", u"5"}, {u"data\\filename", screen}},
              screenKeys)},
        {"screen method 8 stepping down to 4", 5, screen, nullptr, 8, 0x1E, true, true,
         with(with({{u"type", u"screenw10"}, {u"data\\filename", screen}}, screenKeys),
              {{u"params\\scrcapwindowdc", u"1"}})},
        {"screen method 6 before Windows 10", 5, screen, nullptr, 6, kAllMethods, true, false,
         with({{u"type", u"screenw8"}, {u"data\\filename", screen}}, screenKeys)},
        {"screen method 0", 5, screen, nullptr, 0, kAllMethods, true, true,
         with({{u"type", u"screen"}, {u"data\\filename", screen}}, screenKeys)},
        {"screen method 5", 5, screen, nullptr, 5, kAllMethods, true, true, partial},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        source->ScrCapMethod = row.screenMethod;
        dialog.m_settings.m_screenCapture.m_captureMethods = row.methods;
        dialog.m_windows8OrLater = row.windows8;
        dialog.m_windows10OrLater = row.windows10;
        // The source's own text decides device-context capture, as it does when it is created.
        source->item = row.text;
        ASSERT_EQ(source->CreateEngineObject(row.kind, row.text, row.target), S_OK);
        EXPECT_EQ(Description(), Expected(row.keys));
        source->Unload();
    }
}

TEST_F(SourceEngineObjectTest, ASceneReferenceShowsTheItemsObjectOfTheSceneItNames) {
    ComPtr<CVideoPlaceConfig> scenes[2];
    for (ComPtr<CVideoPlaceConfig>& scene : scenes) {
        ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
        dialog.presentation.placements.push_back(scene);
    }
    scenes[1]->name = u"Two";
    // An item of the owner tells the source the output size.
    ComPtr<CVideoItem> item;
    ASSERT_EQ(CreateVideoItem(item), S_OK);
    item->owner = &dialog;
    source->AttachItem(item.Get());
    dialog.m_settings.m_outputWidth = 640;
    dialog.m_settings.m_outputHeight = 360;

    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_SCENE_REFERENCE, u"1", nullptr), S_OK);
    EXPECT_EQ(Description(), Expected({{u"type", u"scene"},
                                       {u"object\\id", scenes[1]->GetObjectsEngineId()},
                                       {u"bitmapinfoheader\\biWidth", u"640"},
                                       {u"bitmapinfoheader\\biHeight", u"360"},
                                       {u"params\\partialinit", u"1"},
                                       {u"init", u"0"}}));
    EXPECT_EQ(source->name, CString(u"Scene: Two"));
    source->Unload();

    // A scene beyond the maximum scene count, or none at all: no object, an empty title.
    dialog.m_settings.m_sceneMaxCount = 1;
    for (const WCHAR* text : {u"1", u"7", u"{6B29FC40-CA47-1067-B31D-00DD010662DA}", u"x"}) {
        source->name = u"old";
        EXPECT_EQ(source->CreateEngineObject(SOURCE_KIND_SCENE_REFERENCE, text, nullptr), S_FALSE)
            << Narrow(CString(text));
        EXPECT_FALSE(source->renderObject);
        EXPECT_EQ(source->name, CString(u"Scene: "));
    }
    source->items.Clear();
}

TEST_F(SourceEngineObjectTest, AGroupShowsItsNestedSceneCutToItsItems) {
    ComPtr<CVideoItem> inGroup;
    ASSERT_EQ(CreateVideoItem(inGroup), S_OK);
    inGroup->pos_left = 0.25f;
    inGroup->pos_top = 0.5f;
    inGroup->pos_right = 0.75f;
    inGroup->pos_bottom = 1.0f;
    source->nestedScene->items.push_back(inGroup);
    SIZE size{-1, -1};
    source->GetSceneSourceSize(size);

    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_GROUP, u"", nullptr), S_OK);
    EXPECT_EQ(Description(), Expected({{u"type", u"scene"},
                                       {u"object\\id", source->nestedScene->GetObjectsEngineId()},
                                       {u"bitmapinfoheader\\biWidth", Decimal(size.cx)},
                                       {u"bitmapinfoheader\\biHeight", Decimal(size.cy)},
                                       {u"roi\\left", u"2.500000000e-01"},
                                       {u"roi\\top", u"5.000000000e-01"},
                                       {u"roi\\right", u"7.500000000e-01"},
                                       {u"roi\\bottom", u"1.000000000e+00"},
                                       {u"params\\partialinit", u"1"},
                                       {u"init", u"0"}}));
    source->Unload();
    source->nestedScene->items.clear();

    source->nestedScene.Reset();
    EXPECT_EQ(source->CreateEngineObject(SOURCE_KIND_GROUP, u"", nullptr), E_FAIL);
    EXPECT_FALSE(source->renderObject);
}

// A listed scene holds a group whose nested scene holds another group: the back buffer of a
// nested scene names the group behind it, at any depth, by the id items draw that group with.
TEST_F(SourceEngineObjectTest, ABackBufferShowsTheGroupSourceBehindTheSceneItNames) {
    ComPtr<CVideoPlaceConfig> listed;
    ASSERT_EQ(CreateVideoPlaceConfig(listed), S_OK);
    dialog.presentation.placements.push_back(listed);
    ComPtr<CVideoSource> groups[2];
    const CVideoPlaceConfig* holder = listed.Get();
    for (ComPtr<CVideoSource>& group : groups) {
        ASSERT_EQ(CreateVideoSource(group), S_OK);
        group->type = SOURCE_KIND_GROUP;
        ComPtr<CVideoItem> item;
        ASSERT_EQ(CreateVideoItem(item), S_OK);
        item->source = group;
        const_cast<CVideoPlaceConfig*>(holder)->items.push_back(item);
        dialog.presentation.RegisterNestedScene(group->nestedScene.Get());
        holder = group->nestedScene.Get();
    }
    groups[0]->objectId = u"obj-outer";
    groups[1]->objectId = u"obj-inner-rotate";  // turned: items draw its wrapper
    const auto guidOf = [](const CVideoPlaceConfig& scene) {
        WCHAR text[GUID_STRING_BUFFER] = {};
        StringFromGUID2(scene.id, text, GUID_STRING_BUFFER);
        return CString(text);
    };

    for (const ComPtr<CVideoSource>& group : groups) {
        ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_BACK_BUFFER, guidOf(*group->nestedScene),
                                             nullptr),
                  S_OK);
        EXPECT_EQ(Description(), Expected({{u"type", u"backbuffer"},
                                           {u"data\\value", group->objectId},
                                           {u"params\\partialinit", u"1"},
                                           {u"init", u"0"}}));
        source->Unload();
    }

    // No scene, a scene with no source behind it, and a source without an id: nothing made.
    const CString outerScene = guidOf(*groups[0]->nestedScene);
    groups[0]->objectId.Empty();
    for (const CString& text : {CString(u"{6B29FC40-CA47-1067-B31D-00DD010662DA}"),
                                CString(u"not a guid"), CString(), guidOf(*listed), outerScene}) {
        EXPECT_EQ(source->CreateEngineObject(SOURCE_KIND_BACK_BUFFER, text, nullptr), E_FAIL)
            << Narrow(text);
        EXPECT_FALSE(source->renderObject);
    }
    for (const ComPtr<CVideoSource>& group : groups) {
        group->nestedScene->items.clear();
    }
    listed->items.clear();
}

TEST_F(SourceEngineObjectTest, AWebPageNamesTheDialogWindowAndNeedsTheHtmlSwitch) {
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_WEB_PAGE, u"https://h/p", nullptr), S_OK);
    EXPECT_EQ(Value(u"data\\value"),
              std::to_string(reinterpret_cast<std::intptr_t>(dialog.m_hWnd)));
    source->Unload();

    dialog.m_settings.m_htmlInterface = 0;
    EXPECT_EQ(source->CreateEngineObject(SOURCE_KIND_WEB_PAGE, u"https://h/p", nullptr), E_FAIL);
    EXPECT_FALSE(source->renderObject);
}

TEST_F(SourceEngineObjectTest, AScreenSourceKeepsItsSettledModeAndCapturedWindow) {
    source->ScrCapMethod = 8;
    dialog.m_settings.m_screenCapture.m_captureMethods = 0x1E;
    ASSERT_EQ(source->CreateEngineObject(5, u"<screen hwnd=\"4660\"/>", nullptr), S_OK);
    EXPECT_EQ(source->captureMode, 4);
    EXPECT_EQ(Value(u"type"), "screenw10");
    EXPECT_EQ(Value(u"params\\scrcapwindowdc"), "1");
    EXPECT_EQ(source->capturedWindow, reinterpret_cast<HWND>(std::intptr_t{4660}));
    source->Unload();

    // Mode 3 reads the text: one that is no XML ends the call with the loader's failure.
    source->ScrCapMethod = 3;
    EXPECT_TRUE(FAILED(source->CreateEngineObject(5, u"Desktop", nullptr)));
    EXPECT_FALSE(source->renderObject);
}

TEST_F(SourceEngineObjectTest, AGameSourceCapturesItsTargetAndNeedsOne) {
    CZorvicGameSourceXML_src game;
    game.pid = 12;
    game.hwnd = 34;
    source->GameCapSurfSharing = 1;
    dialog.m_settings.m_outputWidth = 640;
    dialog.m_settings.m_outputHeight = 360;
    ASSERT_EQ(source->CreateEngineObject(7, u"", &game), S_OK);
    EXPECT_EQ(source->capturedProcessId, 12u);
    EXPECT_EQ(source->capturedWindow, reinterpret_cast<HWND>(std::intptr_t{34}));
    EXPECT_EQ(Value(u"params\\idealwidth"), "640");
    EXPECT_EQ(Value(u"params\\idealheight"), "360");
    source->Unload();

    EXPECT_EQ(source->CreateEngineObject(7, u"", nullptr), E_POINTER);
    EXPECT_FALSE(source->renderObject);
}

TEST_F(SourceEngineObjectTest, A3DFileKeepsTheBrowserControlOfItsObject) {
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_3D_FILE, u"C:\\m.3ds", nullptr), S_OK);
    EXPECT_TRUE(source->browser);
    // A page source's browser comes with its set-up (source_browser_test.cpp).
    source->Unload();
    EXPECT_FALSE(source->browser);
}

TEST_F(SourceEngineObjectTest, KindsWithoutAnObject) {
    EXPECT_EQ(source->CreateEngineObject(SOURCE_KIND_ACTIVEX, u"{clsid}", nullptr), E_NOTIMPL);
    EXPECT_FALSE(source->renderObject);

    dialog.m_settings.m_outputWidth = 1280;
    dialog.m_settings.m_outputHeight = 720;
    EXPECT_EQ(source->CreateEngineObject(14, u"2", nullptr), S_OK);
    EXPECT_EQ(source->objectId, CString(u"workspace-2"));
    EXPECT_EQ(source->nativeSize.cx, 1280);
    EXPECT_EQ(source->nativeSize.cy, 720);
    EXPECT_FALSE(source->renderObject);
    EXPECT_EQ(render_testing::LiveObjects().Count(), 1u);  // the engine alone
}

TEST_F(SourceEngineObjectTest, TheSoundControlDecidesTheAudioKeys) {
    dialog.m_settings.m_experimental.sndctrl = 1;
    dialog.m_settings.m_soundDeviceConfigurations = {u"<d wasapi=\"{zero}\"/>",
                                                     u"<d wasapi=\"{one}\"/>", u""};
    source->sounddev = 1;
    source->volume = 50;
    // No view shows the source, so its sound plays only when it is kept while hidden.
    source->keepaudio = 1;
    PlaylistEntry entry;
    entry.file = media;
    entry.volume = 50;
    source->playlist.push_back(entry);
    source->item = media;
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_MEDIA_FILE, media, nullptr), S_OK);
    EXPECT_EQ(Value(u"audio\\wasapi"), "{one}");
    EXPECT_EQ(Value(u"audio\\level"), "2.500000000e-01");
    source->Unload();

    source->mute = 1;
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_MEDIA_FILE, media, nullptr), S_OK);
    EXPECT_EQ(Value(u"audio\\level"), "0.000000000e+00");
}

// An audio proxy that names its channel and hands out one custom audio object.
class FakeAudioProxy final : public ComObject<IZorvicAudioProxy, IZorvicAudioProxyChannel> {
public:
    HRESULT SetFormat(const WAVEFORMATEX*) override { return S_OK; }
    HRESULT GetCustomSoundSource(IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetSourceCustomAudio(IUnknown** audio) override {
        return customAudio->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(audio));
    }
    HRESULT GetRenderDevice(IUnknown**) override { return E_NOTIMPL; }
    HRESULT SetProxyName(const WCHAR*) override { return S_OK; }
    HRESULT GetChannel(BSTR* channel) override {
        *channel = SysAllocString(u"ch7");
        return S_OK;
    }

    ComPtr<ComObject<IUnknown>> customAudio{new ComObject<IUnknown>};
};

TEST_F(SourceEngineObjectTest, TheAudioProxyNamesItsChannelAndPlaysTheSourcesCustomAudio) {
    ComPtr<FakeAudioProxy> proxy(new FakeAudioProxy);
    dialog.m_audioProxyInput = proxy.Get();
    dialog.m_settings.m_experimental.sndctrl = 1;
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_MEDIA_FILE, media, nullptr), S_OK);
    EXPECT_EQ(Value(u"audio\\prxch"), "ch7");
    const std::vector<JournalEntry> attached = hooks->Journal().EntriesOf("AttachObject");
    ASSERT_EQ(attached.size(), 1u);
    EXPECT_EQ(attached[0].object, Narrow(CString(kObjectId)));
    EXPECT_NE(attached[0].arguments.find("audio:custom"), std::string::npos)
        << attached[0].arguments;
    source->Unload();
    dialog.m_audioProxyInput.Reset();
}

TEST_F(SourceEngineObjectTest, EffectiveVolumeScalesThePlaylistEntryTruncating) {
    struct Row {
        int volume;
        int entryVolume;  // negative: no entry selected
        int effective;
    };
    const Row rows[] = {{50, 50, 25},
                        {50, 33, 16},
                        {73, -1, 73},
                        {-7, 50, -3},
                        {INT_MAX, 100, INT_MAX},
                        {INT_MAX, 99, 2126008810},
                        {INT_MIN, 100, INT_MIN},
                        {100, 0, 0}};
    for (const Row& row : rows) {
        source->volume = row.volume;
        source->playlist.clear();
        source->item = u"C:\\a.mp4*x";
        if (row.entryVolume >= 0) {
            PlaylistEntry entry;
            entry.file = u"C:\\a.mp4";
            entry.second = u"x";
            entry.volume = row.entryVolume;
            source->playlist.push_back(entry);
        }
        EXPECT_EQ(source->GetEffectiveVolume(), row.effective)
            << row.volume << " " << row.entryVolume;
    }
}

TEST_F(SourceEngineObjectTest, APictureIsHandedOverTopRowFirstAndHalvedBelowTheLimit) {
    ASSERT_EQ(
        source->CreateEngineObject(SOURCE_KIND_PICTURE, WritePicture(3, 2) + u"*extra", nullptr),
        S_OK);
    EXPECT_EQ(Value(u"type"), "bitmap");
    EXPECT_EQ(Value(u"bitmapinfoheader\\biHeight"), "-2");
    EXPECT_EQ(Value(u"bitmapinfoheader\\biSizeImage"), "24");
    const std::optional<haldor::render::Picture> composed = hooks->Composed(kObjectId);
    ASSERT_TRUE(composed.has_value());
    // Blue 200 marks the file's top-left pixel; the rest is blue 10.
    EXPECT_EQ(composed->Row(0)[0] & 0xFF, 200u);
    EXPECT_EQ(composed->Row(1)[0] & 0xFF, 10u);
    source->Unload();

    // Halved twice; the native size stays as loaded.
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_PICTURE, WritePicture(10000, 30), nullptr),
              S_OK);
    EXPECT_EQ(source->nativeSize.cx, 10000);
    EXPECT_EQ(source->nativeSize.cy, 30);
    EXPECT_EQ(Value(u"bitmapinfoheader\\biWidth"), "2500");
    EXPECT_EQ(Value(u"bitmapinfoheader\\biHeight"), "-7");
    EXPECT_EQ(Value(u"bitmapinfoheader\\biSizeImage"), "70000");
}

TEST_F(SourceEngineObjectTest, APictureOfTheLargestAllowedSizeIsHalvedToTheEnginesLimit) {
    // The widest picture a file may hold; a few rows are enough to see both sides halved.
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_PICTURE, WritePicture(16384, 8), nullptr),
              S_OK);
    EXPECT_EQ(source->nativeSize.cx, 16384);
    EXPECT_EQ(Value(u"bitmapinfoheader\\biWidth"), "4096");
    EXPECT_EQ(Value(u"bitmapinfoheader\\biHeight"), "-2");
}

TEST_F(SourceEngineObjectTest, AMissingPictureFailsAndKeepsTheNativeSize) {
    source->nativeSize = SIZE{5, 6};
    EXPECT_EQ(source->CreateEngineObject(SOURCE_KIND_PICTURE, u"/no/such/picture.png", nullptr),
              E_FAIL);
    EXPECT_EQ(source->nativeSize.cx, 5);
    EXPECT_FALSE(source->renderObject);
}

TEST_F(SourceEngineObjectTest, AMegabyteSourceTextIsDescribedWhole) {
    const std::u16string window(1 << 20, u'w');
    const std::u16string text = u"<screen hwnd=\"0\" window=\"" + window + u"\"/>";
    ASSERT_EQ(source->CreateEngineObject(5, text, nullptr), S_OK);
    EXPECT_EQ(hooks->Value(kObjectId, u"data\\filename"), text);
    source->Unload();

    const std::u16string file = u"C:\\" + window + u".3ds";
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_3D_FILE, file, nullptr), S_OK);
    EXPECT_EQ(hooks->Value(kObjectId, u"data\\filename"), file);
}

// The engine's notice names the source by its id; once the source is released, the id finds
// nothing, and nothing of the released source is touched.
TEST_F(SourceEngineObjectTest, ANoticeArrivingAfterTheSourceWentFindsNoSource) {
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_MEDIA_FILE, media, nullptr), S_OK);
    ASSERT_TRUE(hooks->InjectObjectEvent(kObjectId, 3));
    const SourceEventId id = source->m_eventRegistration.Id();
    source->Unload();
    source.Reset();

    MSG notice{};
    ASSERT_TRUE(PeekMessageW(&notice, dialog.m_hWnd, main_dialog_message::kSourceRenderState,
                             main_dialog_message::kSourceRenderState, PM_REMOVE));
    EXPECT_EQ(notice.wParam, id);
    EXPECT_EQ(notice.lParam, 3);
    EXPECT_FALSE(FindSourceByEventId(notice.wParam));
}

TEST_F(SourceEngineObjectTest, ANoticeOfALiveSourceFindsIt) {
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_MEDIA_FILE, media, nullptr), S_OK);
    ASSERT_TRUE(hooks->InjectObjectEvent(kObjectId, 2));
    MSG notice{};
    ASSERT_TRUE(PeekMessageW(&notice, dialog.m_hWnd, main_dialog_message::kSourceRenderState,
                             main_dialog_message::kSourceRenderState, PM_REMOVE));
    EXPECT_EQ(FindSourceByEventId(notice.wParam).Get(), source.Get());
}

// Whatever step fails, what was made before it is released with the source's engine objects.
TEST_F(SourceEngineObjectTest, AFailedCreationLeavesNoEngineObjectAlive) {
    struct Row {
        const char* name;
        const char* operation;
        const char* object;
        int kind;
        bool pictureFile;
    };
    const Row rows[] = {
        {"video object", "CreateObject", "video", SOURCE_KIND_MEDIA_FILE, false},
        {"partial init", "SetInt", "video", SOURCE_KIND_MEDIA_FILE, false},
        {"picture object", "CreateObject", "bitmap", SOURCE_KIND_PICTURE, true},
        {"screen object", "CreateObject", "screenw8", 5, false},
        {"3D object", "CreateObject", "3ds", SOURCE_KIND_3D_FILE, false},
        {"3D partial init", "SetInt", "3ds", SOURCE_KIND_3D_FILE, false},
        {"page object", "CreateObject", "cef", SOURCE_KIND_WEB_PAGE, false},
        {"page partial init", "SetInt", "cef", SOURCE_KIND_WEB_PAGE, false},
    };
    const std::u16string picture = WritePicture(2, 2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        hooks->Failures().Add(row.operation, E_ACCESSDENIED, 1, row.object);
        const std::u16string text = row.pictureFile ? picture : std::u16string(u"<screen/>");
        EXPECT_EQ(source->CreateEngineObject(row.kind, text, nullptr), E_ACCESSDENIED);
        source->Unload();
        EXPECT_EQ(render_testing::LiveObjects().Count(), 1u)  // the engine alone
            << ::testing::PrintToString(render_testing::LiveObjects().Describe());
        EXPECT_EQ(browser_testing::LiveObjects().Count(), 0u);
        hooks->Failures().Clear();
    }
}

TEST_F(SourceEngineObjectTest, TheAudioEngineNeedsTheSystemAudioSourceWhichIsNotThereYet) {
    dialog.m_settings.m_experimental.audioengine = 2;
    EXPECT_TRUE(FAILED(source->CreateEngineObject(SOURCE_KIND_MEDIA_FILE, media, nullptr)));
    // The render object was made before the audio step; it waits for the unload.
    EXPECT_TRUE(source->renderObject);
    source->Unload();
    EXPECT_EQ(render_testing::LiveObjects().Count(), 1u);
}

}  // namespace
