// The source's engine object made by the render engine stand-in, through the main dialog.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "common/xml/serialize_node_testing.h"
#include "common/xml/xml_tree_test_support.h"
#include "engines/browser/browser_component_testing.h"
#include "engines/render/render_engine_testing.h"
#include "platform/com/com_testing.h"
#include "platform/files/file_test_support.h"
#include "platform/picture/picture_test_files.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_test_support.h"
#include "sources/source_engine_description.h"
#include "sources/video_source.h"

using haldor::xml::testing::CanonicalXml;

namespace {

constexpr char16_t kObjectId[] = u"obj-{src}-1";

class SourceEngineObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        browser_testing::ResetHooks();
        ASSERT_EQ(RegisterBrowserComponent(), S_OK);
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ASSERT_EQ(CoCreateInstance(
                      CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                      reinterpret_cast<void**>(dialog.m_renderEngine.ReleaseAndGetAddressOf())),
                  S_OK);
        hooks = render_testing::RenderEngineHooks::Of(dialog.m_renderEngine.Get());
        ASSERT_TRUE(hooks.has_value());
        dialog.m_hWnd = haldor::ui::testing::CreateRecordingWindow();
        ASSERT_EQ(CreateVideoSource(source), S_OK);
        source->owner = &dialog;
        source->m_engine.objectId = kObjectId;
    }

    void TearDown() override {
        source.Reset();
        hooks.reset();
        dialog.m_renderEngine.Reset();
        DestroyWindow(dialog.m_hWnd);
        EXPECT_EQ(render_testing::LiveObjects().Count(), 0u)
            << ::testing::PrintToString(render_testing::LiveObjects().Describe());
        EXPECT_EQ(browser_testing::LiveObjects().Count(), 0u)
            << ::testing::PrintToString(browser_testing::LiveObjects().Describe());
        browser_testing::ResetHooks();
        com_testing::ResetComClassTable();
    }

    std::string Value(const std::u16string& path) {
        const std::optional<std::u16string> value = hooks->Value(kObjectId, path);
        return value ? Narrow(CString(*value)) : std::string("<none>");
    }

    std::string Description() {
        const std::optional<std::u16string> description = hooks->Description(kObjectId);
        return description ? CanonicalXml(*description) : std::string("<none>");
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

    CHaldorDlg dialog;
    std::optional<render_testing::RenderEngineHooks> hooks;
    ComPtr<CVideoSource> source;
    haldor::files::testing::ScratchFolder folder;
};

TEST_F(SourceEngineObjectTest, AMediaFileIsAPartlyInitialisedVideoObjectDescribedInFull) {
    source->yuvtorgb = u"bt601";
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_MEDIA_FILE, u"C:\\a.mp4", nullptr), S_OK);
    ASSERT_TRUE(source->m_engine.renderObject);

    CString expected;
    expected.Format(
        u"<object id=\"%s\" type=\"video\" init=\"0\">"
        u"<bitmapinfoheader/>"
        u"<params mipmaps=\"0\" yuvtorgb=\"bt601\" deinterlace=\"0\" postproc=\"\" "
        u"partialinit=\"1\"/>"
        u"<audio wasapi=\"disable\" level=\"1\"/>"
        u"<tobii enable=\"0\" decay=\"9.700000286e-01\" strength=\"8.999999762e-01\" "
        u"radius=\"7.000000030e-02\" color=\"2155905152\" fill=\"0\"/>"
        u"<zoom left=\"0.000000000e+00\" top=\"0.000000000e+00\" right=\"1.000000000e+00\" "
        u"bottom=\"1.000000000e+00\"/>"
        u"<event hWnd=\"%I64d\" Msg=\"1049\" wParam=\"%I64u\"/>"
        u"</object>",
        kObjectId, static_cast<INT64>(reinterpret_cast<std::intptr_t>(dialog.m_hWnd)),
        static_cast<UINT64>(source->m_eventRegistration.Id()));
    EXPECT_EQ(Description(), CanonicalXml(expected.str()));
    // The description as written, before the engine set "init", is kept for later updates.
    EXPECT_EQ(CanonicalXml(source->m_engine.objectText.str()).find(" init="), std::string::npos);
    EXPECT_NE(source->m_engine.objectText.Find(u"partialinit=\"1\""), -1);
}

TEST_F(SourceEngineObjectTest, EachKindGetsItsTypeAndKeys) {
    CZorvicGameSourceXML_src game;
    game.pid = 4321;
    game.handle = 77;
    game.hwnd = 99;
    dialog.m_settings.SetGameSourceUniqueId(u"{gs}");
    struct Row {
        const char* name;
        int kind;
        const char16_t* text;
        const CZorvicGameSourceXML_src* target;
        std::u16string path;
        std::string value;
    };
    const Row rows[] = {
        {"capture device", 2, u"@device:pnp:cam", nullptr, u"type", "video"},
        {"capture device, partly", 2, u"@device:pnp:cam", nullptr, u"params\\partialinit", "1"},
        {"presentation", SOURCE_KIND_PRESENTATION, u"a.pptx", nullptr, u"type", "video"},
        {"3D file", SOURCE_KIND_3D_FILE, u"C:\\m.3ds", nullptr, u"type", "3ds"},
        {"3D file name", SOURCE_KIND_3D_FILE, u"C:\\m.3ds", nullptr, u"data\\filename",
         "C:\\m.3ds"},
        {"web page", SOURCE_KIND_WEB_PAGE, u"https://h/p", nullptr, u"type", "cef"},
        {"game", 7, u"", &game, u"type", "game"},
        {"game pipe", 7, u"", &game, u"data\\filename",
         "\\\\.\\pipe\\{gs}_ZorvicGameSource_pid4321"},
        {"game handle", 7, u"", &game, u"data\\value", "77"},
        {"game ideal size without sharing", 7, u"", &game, u"params\\idealwidth", "0"},
        {"screen", 5, u"<screen hwnd=\"0\"/>", nullptr, u"type", "screenw8"},
        {"screen text", 5, u"<screen hwnd=\"0\"/>", nullptr, u"data\\filename",
         "<screen hwnd=\"0\"/>"},
        {"screen window DC", 5, u"<screen/>", nullptr, u"params\\scrcapwindowdc", "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(source->CreateEngineObject(row.kind, row.text, row.target), S_OK);
        EXPECT_EQ(Value(row.path), row.value);
        source->m_engine.Release();
    }
}

TEST_F(SourceEngineObjectTest, AWebPageNamesTheDialogWindowAndNeedsTheHtmlSwitch) {
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_WEB_PAGE, u"https://h/p", nullptr), S_OK);
    EXPECT_EQ(Value(u"data\\value"),
              std::to_string(reinterpret_cast<std::intptr_t>(dialog.m_hWnd)));
    source->m_engine.Release();

    dialog.m_settings.m_htmlInterface = 0;
    EXPECT_EQ(source->CreateEngineObject(SOURCE_KIND_WEB_PAGE, u"https://h/p", nullptr), E_FAIL);
    EXPECT_FALSE(source->m_engine.renderObject);
}

TEST_F(SourceEngineObjectTest, AScreenSourceKeepsItsSettledModeAndCapturedWindow) {
    source->ScrCapMethod = 8;
    dialog.m_settings.m_screenCapture.m_captureMethods = 0x1E;
    ASSERT_EQ(source->CreateEngineObject(5, u"<screen hwnd=\"4660\"/>", nullptr), S_OK);
    EXPECT_EQ(source->m_engine.captureMode, 4);
    EXPECT_EQ(Value(u"type"), "screenw10");
    EXPECT_EQ(Value(u"params\\scrcapwindowdc"), "1");
    EXPECT_EQ(source->m_engine.capturedWindow, reinterpret_cast<HWND>(std::intptr_t{4660}));
    source->m_engine.Release();

    // Mode 3 reads the text: one that is no XML ends the call with the loader's failure.
    source->ScrCapMethod = 3;
    EXPECT_TRUE(FAILED(source->CreateEngineObject(5, u"Desktop", nullptr)));
    EXPECT_FALSE(source->m_engine.renderObject);
}

TEST_F(SourceEngineObjectTest, AGameSourceCapturesItsTargetAndNeedsOne) {
    CZorvicGameSourceXML_src game;
    game.pid = 12;
    game.hwnd = 34;
    source->GameCapSurfSharing = 1;
    dialog.m_settings.m_outputWidth = 640;
    dialog.m_settings.m_outputHeight = 360;
    ASSERT_EQ(source->CreateEngineObject(7, u"", &game), S_OK);
    EXPECT_EQ(source->m_engine.capturedProcessId, 12u);
    EXPECT_EQ(source->m_engine.capturedWindow, reinterpret_cast<HWND>(std::intptr_t{34}));
    EXPECT_EQ(Value(u"params\\idealwidth"), "640");
    EXPECT_EQ(Value(u"params\\idealheight"), "360");
    source->m_engine.Release();

    EXPECT_EQ(source->CreateEngineObject(7, u"", nullptr), E_POINTER);
    EXPECT_FALSE(source->m_engine.renderObject);
}

TEST_F(SourceEngineObjectTest, KindsWithoutAnObject) {
    EXPECT_EQ(source->CreateEngineObject(SOURCE_KIND_ACTIVEX, u"{clsid}", nullptr), E_NOTIMPL);
    EXPECT_FALSE(source->m_engine.renderObject);

    dialog.m_settings.m_outputWidth = 1280;
    dialog.m_settings.m_outputHeight = 720;
    EXPECT_EQ(source->CreateEngineObject(14, u"2", nullptr), S_OK);
    EXPECT_EQ(source->m_engine.objectId, CString(u"workspace-2"));
    EXPECT_EQ(source->m_engine.nativeSize.cx, 1280);
    EXPECT_EQ(source->m_engine.nativeSize.cy, 720);
    EXPECT_FALSE(source->m_engine.renderObject);
    EXPECT_EQ(render_testing::LiveObjects().Count(), 1u);  // the engine alone
}

TEST_F(SourceEngineObjectTest, TheSoundControlDecidesTheAudioKeys) {
    dialog.m_settings.m_experimental.sndctrl = 1;
    dialog.m_settings.m_soundDeviceConfigurations = {u"<d wasapi=\"{zero}\"/>",
                                                     u"<d wasapi=\"{one}\"/>", u""};
    source->sounddev = 1;
    source->volume = 50;
    PlaylistEntry entry;
    entry.file = u"C:\\a.mp4";
    entry.volume = 50;
    source->playlist.push_back(entry);
    source->item = u"C:\\a.mp4";
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_MEDIA_FILE, u"C:\\a.mp4", nullptr), S_OK);
    EXPECT_EQ(Value(u"audio\\wasapi"), "{one}");
    EXPECT_EQ(Value(u"audio\\level"), "2.500000000e-01");
    source->m_engine.Release();

    source->mute = 1;
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_MEDIA_FILE, u"C:\\a.mp4", nullptr), S_OK);
    EXPECT_EQ(Value(u"audio\\level"), "0.000000000e+00");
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
    source->m_engine.Release();

    // Halved twice; the native size stays as loaded.
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_PICTURE, WritePicture(10000, 30), nullptr),
              S_OK);
    EXPECT_EQ(source->m_engine.nativeSize.cx, 10000);
    EXPECT_EQ(source->m_engine.nativeSize.cy, 30);
    EXPECT_EQ(Value(u"bitmapinfoheader\\biWidth"), "2500");
    EXPECT_EQ(Value(u"bitmapinfoheader\\biHeight"), "-7");
    EXPECT_EQ(Value(u"bitmapinfoheader\\biSizeImage"), "70000");
}

TEST_F(SourceEngineObjectTest, APictureOfTheLargestAllowedSizeIsHalvedToTheEnginesLimit) {
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_PICTURE, WritePicture(16384, 4096), nullptr),
              S_OK);
    EXPECT_EQ(source->m_engine.nativeSize.cx, 16384);
    EXPECT_EQ(Value(u"bitmapinfoheader\\biWidth"), "4096");
    EXPECT_EQ(Value(u"bitmapinfoheader\\biHeight"), "-1024");
}

TEST_F(SourceEngineObjectTest, AMissingPictureFailsAndKeepsTheNativeSize) {
    source->m_engine.nativeSize = SIZE{5, 6};
    EXPECT_EQ(source->CreateEngineObject(SOURCE_KIND_PICTURE, u"/no/such/picture.png", nullptr),
              E_FAIL);
    EXPECT_EQ(source->m_engine.nativeSize.cx, 5);
    EXPECT_FALSE(source->m_engine.renderObject);
}

TEST_F(SourceEngineObjectTest, AMegabyteSourceTextIsDescribedWhole) {
    const std::u16string window(1 << 20, u'w');
    const std::u16string text = u"<screen hwnd=\"0\" window=\"" + window + u"\"/>";
    ASSERT_EQ(source->CreateEngineObject(5, text, nullptr), S_OK);
    EXPECT_EQ(hooks->Value(kObjectId, u"data\\filename"), text);
    source->m_engine.Release();

    const std::u16string file = u"C:\\" + window + u".3ds";
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_3D_FILE, file, nullptr), S_OK);
    EXPECT_EQ(hooks->Value(kObjectId, u"data\\filename"), file);
}

// The engine's notice names the source by its id; once the source is released, the id finds
// nothing, and nothing of the released source is touched.
TEST_F(SourceEngineObjectTest, ANoticeArrivingAfterTheSourceWentFindsNoSource) {
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_MEDIA_FILE, u"C:\\a.mp4", nullptr), S_OK);
    ASSERT_TRUE(hooks->InjectObjectEvent(kObjectId, 3));
    const SourceEventId id = source->m_eventRegistration.Id();
    source->m_engine.Release();
    source.Reset();

    MSG notice{};
    ASSERT_TRUE(PeekMessageW(&notice, dialog.m_hWnd, haldor::sources::kSourceStateMessage,
                             haldor::sources::kSourceStateMessage, PM_REMOVE));
    EXPECT_EQ(notice.wParam, id);
    EXPECT_EQ(notice.lParam, 3);
    EXPECT_FALSE(FindSourceByEventId(notice.wParam));
}

TEST_F(SourceEngineObjectTest, ANoticeOfALiveSourceFindsIt) {
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_MEDIA_FILE, u"C:\\a.mp4", nullptr), S_OK);
    ASSERT_TRUE(hooks->InjectObjectEvent(kObjectId, 2));
    MSG notice{};
    ASSERT_TRUE(PeekMessageW(&notice, dialog.m_hWnd, haldor::sources::kSourceStateMessage,
                             haldor::sources::kSourceStateMessage, PM_REMOVE));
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
        source->m_engine.Release();
        EXPECT_EQ(render_testing::LiveObjects().Count(), 1u)  // the engine alone
            << ::testing::PrintToString(render_testing::LiveObjects().Describe());
        EXPECT_EQ(browser_testing::LiveObjects().Count(), 0u);
        hooks->Failures().Clear();
    }
}

TEST_F(SourceEngineObjectTest, TheAudioEngineNeedsTheSystemAudioSourceWhichIsNotThereYet) {
    dialog.m_settings.m_experimental.audioengine = 2;
    EXPECT_TRUE(FAILED(source->CreateEngineObject(SOURCE_KIND_MEDIA_FILE, u"C:\\a.mp4", nullptr)));
    // The render object was made before the audio step; it waits for the unload.
    EXPECT_TRUE(source->m_engine.renderObject);
    source->m_engine.Release();
    EXPECT_EQ(render_testing::LiveObjects().Count(), 1u);
}

}  // namespace
