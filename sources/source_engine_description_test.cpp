#include "sources/source_engine_description.h"

#include <gtest/gtest.h>

#include <string>

#include "common/xml/serialize_node_testing.h"
#include "common/xml/xml_tree_test_support.h"
#include "records/source_place.h"

using haldor::xml::testing::CanonicalXml;

namespace haldor::sources {
namespace {

CString WholeDocument(CJXXMLParser2& description) {
    CString xml;
    EXPECT_EQ(description.GetXml(xml), S_OK);
    return xml;
}

CString Element(CJXXMLParser2& description, const WCHAR* path) {
    CString xml;
    EXPECT_EQ(description.GetNodeXmlString(path, true, xml, u""), S_OK);
    return xml;
}

TEST(EngineDescriptionTest, StartsWithItsFourEmptyChildrenInOrder) {
    CJXXMLParser2 description;
    ASSERT_EQ(NewEngineDescription(description), S_OK);
    EXPECT_EQ(CanonicalXml(WholeDocument(description).str()),
              "<object><bitmapinfoheader></bitmapinfoheader><params></params><audio></audio>"
              "<tobii></tobii></object>");
}

TEST(EngineDescriptionTest, ChoosesTheSoundDeviceTextOnlyWhenItIsThere) {
    struct Row {
        int sounddev;
        const char16_t* text1;
        const char16_t* text2;
        int chosen;
    };
    const Row rows[] = {
        {0, u"a", u"b", 0}, {1, u"a", u"", 1}, {1, u"", u"b", 0},
        {2, u"", u"b", 2},  {2, u"a", u"", 0}, {3, u"a", u"b", 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ChooseSoundDeviceText(row.sounddev, row.text1, row.text2), row.chosen)
            << row.sounddev;
    }
}

TEST(EngineDescriptionTest, AudioKeysFollowSoundControlMuteVisibilityAndTheAudioEngine) {
    struct Row {
        const char* name;
        bool soundControl;
        bool audioEngine;
        const char16_t* device;
        const char16_t* channel;  // null: no proxy answers
        int mute;
        bool visible;
        int keepaudio;
        int effectiveVolume;
        const char16_t* audio;
    };
    const Row rows[] = {
        {"sound control off", false, false, u"<d wasapi=\"{dev}\"/>", u"ch", 1, false, 0, 25,
         u"<audio wasapi=\"disable\" level=\"1\"/>"},
        {"full volume", true, false, u"<d wasapi=\"{dev}\"/>", nullptr, 0, true, 0, 100,
         u"<audio wasapi=\"{dev}\" level=\"1.000000000e+00\"/>"},
        {"playlist scaled", true, false, u"", nullptr, 0, true, 0, 25,
         u"<audio level=\"2.500000000e-01\"/>"},
        {"muted", true, false, u"<d wasapi=\"{dev}\"/>", nullptr, 1, true, 0, 100,
         u"<audio wasapi=\"{dev}\" level=\"0.000000000e+00\"/>"},
        {"hidden", true, false, u"", nullptr, 0, false, 0, 100,
         u"<audio level=\"0.000000000e+00\"/>"},
        {"hidden but kept audible", true, false, u"", nullptr, 0, false, 1, 60,
         u"<audio level=\"6.000000000e-01\"/>"},
        {"audio engine mixes a muted hidden source", true, true, u"<d wasapi=\"{dev}\"/>", u"ch", 1,
         false, 0, 25, u"<audio wasapi=\"custom\" prxch=\"ch\" level=\"2.500000000e-01\"/>"},
        {"device text is no XML", true, false, u"<d", u"ch", 0, true, 0, 100,
         u"<audio prxch=\"ch\" level=\"1.000000000e+00\"/>"},
        {"empty wasapi", true, false, u"<d wasapi=\"\"/>", nullptr, 0, true, 0, 100,
         u"<audio level=\"1.000000000e+00\"/>"},
    };
    for (const Row& row : rows) {
        CVideoSourcePlace settings;
        settings.mute = row.mute;
        settings.keepaudio = row.keepaudio;
        AudioRouting routing;
        routing.soundControl = row.soundControl;
        routing.audioEngine = row.audioEngine;
        routing.soundDeviceText = row.device;
        if (row.channel != nullptr) {
            routing.proxyChannel = CString(row.channel);
        }
        CJXXMLParser2 description;
        ASSERT_EQ(NewEngineDescription(description), S_OK);
        const int level =
            DescribedAudioLevel(settings, row.audioEngine, row.visible, row.effectiveVolume);
        ASSERT_EQ(WriteAudioKeys(description, routing, level), S_OK) << row.name;
        EXPECT_EQ(CanonicalXml(Element(description, u"audio").str()), CanonicalXml(row.audio))
            << row.name;
    }
}

TEST(EngineDescriptionTest, CommonKeysCarryTheSettingsAndTheEventIdNeverAnAddress) {
    CVideoSourcePlace settings;
    settings.yuvtorgb = u"bt709";
    settings.tobii = 1;
    settings.decay = 0.5f;
    settings.str = 0.25f;
    settings.rad = 0.07f;
    settings.color = 0xFF102030;
    settings.fill = -2;
    settings.zoom = RectF{0.25f, 0, 0.75f, 1};
    CJXXMLParser2 description;
    ASSERT_EQ(NewEngineDescription(description), S_OK);
    ASSERT_EQ(
        WriteCommonKeys(description, settings, u"obj-{a}-7", true,
                        reinterpret_cast<HWND>(std::intptr_t{4242}), UINT64{0xFFFFFFFFFFFFFFFF}),
        S_OK);
    EXPECT_EQ(CanonicalXml(WholeDocument(description).str()),
              CanonicalXml(u"<object id=\"obj-{a}-7\">"
                           u"<bitmapinfoheader/>"
                           u"<params mipmaps=\"1\" yuvtorgb=\"bt709\"/>"
                           u"<audio/>"
                           u"<tobii enable=\"1\" decay=\"5.000000000e-01\" "
                           u"strength=\"2.500000000e-01\" radius=\"7.000000030e-02\" "
                           u"color=\"4279246896\" fill=\"-2\"/>"
                           u"<zoom left=\"2.500000000e-01\" top=\"0.000000000e+00\" "
                           u"right=\"7.500000000e-01\" bottom=\"1.000000000e+00\"/>"
                           u"<event hWnd=\"4242\" Msg=\"1049\" wParam=\"18446744073709551615\"/>"
                           u"</object>"));
}

TEST(EngineDescriptionTest, DeinterlaceModeThreeBecomesAPostProcessAfterHdr) {
    struct Row {
        int hdr;
        int fdeinterlace;
        const char16_t* params;
    };
    const Row rows[] = {
        {0, 0, u"<params deinterlace=\"0\" postproc=\"\"/>"},
        {0, 2, u"<params deinterlace=\"2\" postproc=\"\"/>"},
        {0, 3, u"<params deinterlace=\"0\" postproc=\"deinterlace\"/>"},
        {1, 1, u"<params deinterlace=\"1\" postproc=\"internal:hdr_to_sdr\"/>"},
        {1, 3, u"<params deinterlace=\"0\" postproc=\"internal:hdr_to_sdr,deinterlace\"/>"},
    };
    for (const Row& row : rows) {
        CVideoSourcePlace settings;
        settings.hdr = row.hdr;
        settings.fdeinterlace = row.fdeinterlace;
        CJXXMLParser2 description;
        ASSERT_EQ(NewEngineDescription(description), S_OK);
        ASSERT_EQ(WritePostProcessing(description, settings), S_OK);
        EXPECT_EQ(CanonicalXml(Element(description, u"params").str()), CanonicalXml(row.params))
            << row.hdr << " " << row.fdeinterlace;
    }
}

TEST(EngineDescriptionTest, ScreenCaptureModeFollowsTheMethodMaskAndTheSystem) {
    constexpr DWORD kAll = 0x1FE;
    struct Row {
        const char* name;
        int requested;
        DWORD mask;
        bool windows8;
        bool windows10;
        bool windowDcTarget;
        int mode;
        const char16_t* type;
        int scrcapmode;  // 0: none
    };
    const Row rows[] = {
        {"below the methods", 0, kAll, true, true, false, 1, u"screen", 0},
        {"above the methods", 9, kAll, true, true, false, 1, u"screen", 0},
        {"8 steps down to 4", 8, 0x1E, true, true, false, 4, u"screenw10", 0},
        {"8 kept", 8, kAll, true, true, false, 8, u"screen", 5},
        {"6", 6, kAll, true, true, false, 6, u"screen", 3},
        {"7", 7, kAll, true, true, false, 7, u"screen", 4},
        {"3 on a window captured by its DC", 3, kAll, true, true, true, 1, u"screen", 0},
        {"3 otherwise", 3, kAll, true, true, false, 2, u"screenw8", 0},
        {"3 before Windows 8", 3, kAll, false, false, false, 1, u"screen", 0},
        {"4 before Windows 10", 4, kAll, true, false, false, 2, u"screenw8", 0},
        {"8 before Windows 10, window DC", 8, kAll, true, false, true, 1, u"screen", 0},
        {"2 before Windows 8", 2, kAll, false, false, false, 1, u"screen", 0},
        {"5", 5, kAll, true, true, false, 5, u"video", 0},
    };
    for (const Row& row : rows) {
        const int start = StartScreenCaptureMode(row.requested, row.mask);
        const ScreenCaptureChoice choice = SettleScreenCapture(
            start, CaptureSystem{row.mask, row.windows8, row.windows10}, row.windowDcTarget);
        EXPECT_EQ(choice.mode, row.mode) << row.name;
        EXPECT_EQ(choice.type, CString(row.type)) << row.name;
        EXPECT_EQ(choice.scrcapmode.value_or(0), row.scrcapmode) << row.name;
    }
}

TEST(EngineDescriptionTest, ReadsTheScreenTextsWindowAndRefusesATextThatIsNoXml) {
    INT64 window = -1;
    ASSERT_EQ(ReadScreenTextWindow(u"<screen hwnd=\"123456789012\"/>", window), S_OK);
    EXPECT_EQ(window, 123456789012);
    ASSERT_EQ(ReadScreenTextWindow(u"<screen left=\"1\"/>", window), S_OK);
    EXPECT_EQ(window, 0);
    window = 7;
    EXPECT_TRUE(FAILED(ReadScreenTextWindow(u"Desktop", window)));
    EXPECT_EQ(window, 7);
}

TEST(EngineDescriptionTest, GameKeysTakeTheIdealSizeOnlyWithSurfaceSharing) {
    CVideoSourcePlace settings;
    settings.GameCapShowMouse = 5;
    settings.GameCapEnc = 1;
    settings.GameCapPlSmooth = 1;
    settings.GameCapFrameTimeLimit = -166666;
    settings.GameCapFormat = 4000000000u;
    GameCaptureKeys keys;
    keys.pipeName = u"\\\\.\\pipe\\x";
    keys.handle = UINT64{1} << 40;
    keys.storeApplication = true;
    keys.idealWidth = 1920;
    keys.idealHeight = 1080;
    keys.renderfix = 2;
    keys.windowFilter = u"class:A";
    const auto describe = [&] {
        CJXXMLParser2 description;
        EXPECT_EQ(NewEngineDescription(description), S_OK);
        EXPECT_EQ(WriteGameKeys(description, settings, keys), S_OK);
        return CanonicalXml(WholeDocument(description).str());
    };
    EXPECT_EQ(describe(),
              CanonicalXml(u"<object><bitmapinfoheader/>"
                           u"<params showmouse=\"1\" surfacesharing=\"0\" gsencode=\"1\" "
                           u"gsalpha=\"0\" gsftimefactor=\"0\" gsftimemode=\"1\" "
                           u"gsftimelimit=\"-166666\" idealwidth=\"0\" idealheight=\"0\" "
                           u"idealformat=\"4000000000\" gsrenderfix=\"2\" "
                           u"gswndfilter=\"class:A\"/>"
                           u"<audio/><tobii/>"
                           u"<data filename=\"\\\\.\\pipe\\x\" value=\"1099511627776,1\"/>"
                           u"</object>"));
    settings.GameCapSurfSharing = 1;
    keys.storeApplication = false;
    const std::string shared = describe();
    EXPECT_NE(shared.find("idealheight=\"1080\" idealwidth=\"1920\""), std::string::npos) << shared;
    EXPECT_NE(shared.find("value=\"1099511627776\""), std::string::npos) << shared;
}

}  // namespace
}  // namespace haldor::sources
