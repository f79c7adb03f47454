#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "dialogs/add_source_menu_entries.h"
#include "dialogs/menu_label.h"

namespace {

using namespace add_source_menu;

struct VideoDeviceCase {
    const WCHAR* name;
    const WCHAR* displayName;
    bool listed;
};

class VideoDeviceListingTest : public ::testing::TestWithParam<VideoDeviceCase> {};

TEST_P(VideoDeviceListingTest, OnlyOtherProgramsCamerasAreListed) {
    const VideoDeviceCase& c = GetParam();
    EXPECT_EQ(IsListedVideoDevice(CString(c.name), CString(c.displayName)), c.listed);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, VideoDeviceListingTest,
    ::testing::Values(
        VideoDeviceCase{u"Webcam", u"@device:pnp:\\\\?\\usb#vid_046d&pid_0825#1", true},
        VideoDeviceCase{u"JXScrCap", u"@device:sw:a", false},
        // Only the exact name is the program's own screen capture.
        VideoDeviceCase{u"JXScrCap 2", u"@device:sw:a", true},
        VideoDeviceCase{u"jxscrcap", u"@device:sw:a", true},
        VideoDeviceCase{u"Haldor Virtual Camera", u"@device:sw:b", false},
        VideoDeviceCase{u"haldor camera", u"@device:sw:b", true},
        VideoDeviceCase{u"Intel(R) RealSense(TM) 3D Camera Virtual Driver", u"@device:sw:c", false},
        VideoDeviceCase{u"Intel(R) RealSense(TM) 3D Camera (R200) RGB", u"@device:pnp:d", true},
        // The depth camera's own interface and software device go by their display names, in
        // any letter case.
        VideoDeviceCase{u"Depth", u"@device:pnp:\\\\?\\usb#vid_8086&pid_0a66&mi_02#7&1", false},
        VideoDeviceCase{u"Depth", u"@device:pnp:\\\\?\\usb#vid_8086&pid_0a66&mi_00#7&1", true},
        VideoDeviceCase{u"Depth",
                        u"@device:sw:{860bb310-5d01-11d0-bd3b-00a0c911ce86}\\"
                        u"{778abfb2-e87b-48a2-8d33-675150fcf8a2}",
                        false},
        VideoDeviceCase{u"Depth",
                        u"@device:sw:{860bb310-5d01-11d0-bd3b-00a0c911ce86}\\"
                        u"{778abfb2-e87b-48a2-8d33-675150fcf8a2}\\more",
                        true}));

TEST(AddSourceMenuEntriesTest, OwnDevicesAndDepthCamerasGoByName) {
    EXPECT_TRUE(IsOwnCaptureDevice(CString(u"JXScrCap")));
    EXPECT_TRUE(IsOwnCaptureDevice(CString(u"Haldor Audio")));
    EXPECT_FALSE(IsOwnCaptureDevice(CString(u"Microphone (Haldor)")));
    EXPECT_TRUE(IsDepthCamera(CString(u"Intel(R) RealSense(TM) 3D Camera (R200) RGB")));
    EXPECT_FALSE(IsDepthCamera(CString(u"Intel(R) RealSense(TM) Camera")));
}

// Six cameras, the capture card's filter, the depth camera's filter, two microphones, two games
// and two windows: every id follows from the counts, and each decodes back to its entry.
TEST(AddSourceMenuEntriesTest, EveryEntryHasItsOwnIdAndDecodesBackToIt) {
    const AddMenuIds ids{6, true, true, 2, 2, 2};
    struct Expected {
        UINT command;
        AddMenuAction action;
        UINT index;
    };
    using enum AddMenuAction;
    const Expected table[] = {
        {0, kNone, 0},         {1, kMediaFile, 0},    {2, kScreenRegion, 0},
        {3, kPageDialog, 3},   {4, kPageDialog, 4},   {5, kPageDialog, 5},
        {6, kVideoDevice, 0},  {11, kVideoDevice, 5}, {12, kGameCaptureHd, 0},
        {13, kGreenScreen, 0}, {14, kAudioDevice, 0}, {15, kAudioDevice, 1},
        {16, kGame, 0},        {17, kGame, 1},        {18, kWindow, 0},
        {19, kWindow, 1},      {20, kNone, 0},        {0xFFFFFFFF, kNone, 0},
    };
    for (const Expected& e : table) {
        const AddMenuChoice choice = DecodeAddMenuCommand(e.command, ids);
        EXPECT_EQ(choice.action, e.action) << e.command;
        EXPECT_EQ(choice.index, e.index) << e.command;
    }
    EXPECT_EQ(ids.GameCaptureHd(), 12u);
    EXPECT_EQ(ids.GreenScreen(), 13u);
    EXPECT_EQ(ids.AudioDevice(0), 14u);
    EXPECT_EQ(ids.Game(0), 16u);
    EXPECT_EQ(ids.Window(0), 18u);
}

// Without the capture card's filter the depth camera's entry moves into its place; without the
// depth camera's filter its id stays unused, so the microphones keep theirs.
TEST(AddSourceMenuEntriesTest, AbsentFiltersLeaveTheirIdsUnused) {
    using enum AddMenuAction;
    const AddMenuIds greenOnly{2, false, true, 1, 0, 0};
    EXPECT_EQ(DecodeAddMenuCommand(8, greenOnly).action, kGreenScreen);
    EXPECT_EQ(DecodeAddMenuCommand(9, greenOnly).action, kAudioDevice);
    const AddMenuIds none{2, false, false, 1, 0, 0};
    EXPECT_EQ(DecodeAddMenuCommand(8, none).action, kNone);
    EXPECT_EQ(DecodeAddMenuCommand(9, none).action, kAudioDevice);
    EXPECT_EQ(DecodeAddMenuCommand(10, none).action, kNone);
}

TEST(AddSourceMenuEntriesTest, PageDialogsAreAskedForByTheirSettingsText) {
    EXPECT_EQ(CString(PageDialogText(kLiveStreamCommand)), CString(u"File:AddLiveStream"));
    EXPECT_EQ(CString(PageDialogText(kTitleCommand)), CString(u"File:AddTitle"));
    EXPECT_EQ(CString(PageDialogText(kSwfPluginCommand)), CString(u"File:AddSwfPlugin"));
    EXPECT_EQ(PageDialogText(kMediaFileCommand), nullptr);
}

TEST(AddSourceMenuEntriesTest, CaptionsComeFromThePanelTextsByExactKey) {
    const std::map<CString, CString> captions{{CString(u"AddCamera"), CString(u"Webcams")},
                                              {CString(u"addfile"), CString(u"Media")}};
    EXPECT_EQ(LookupAddMenuCaption(captions, kCameraCaption), CString(u"Webcams"));
    EXPECT_EQ(LookupAddMenuCaption(captions, kFileCaption), CString(u"Add media file..."));
    EXPECT_EQ(LookupAddMenuCaption({}, kSwfCaption), CString(u"Add SWF plugin..."));
}

TEST(AddSourceMenuEntriesTest, ImageFileNamesAreTheLastPartOfThePath) {
    EXPECT_EQ(ImageFileName(CString(u"\\Device\\HarddiskVolume1\\Games\\game.exe"), true),
              CString(u"game.exe"));
    EXPECT_EQ(ImageFileName(CString(u"game.exe"), true), CString(u"game.exe"));
    EXPECT_EQ(ImageFileName(CString(), false), CString(u"<unknown>"));
}

TEST(AddSourceMenuEntriesTest, GameAndWindowEntriesShowAmpersandsAsTyped) {
    EXPECT_EQ(
        GameEntryCaption(CString(u"a&b.exe"), 12, 18446744073709551615ull, CString(u"Tom & Jerry")),
        CString(u"a&&b.exe (PID: 12), handle: 18446744073709551615 (Tom && Jerry)"));
    EXPECT_EQ(WindowEntryCaption(CString(u"Notes & plans"), CString(u"editor.exe")),
              CString(u"Notes && plans (editor.exe)"));
}

TEST(AddSourceMenuEntriesTest, LongWindowTitlesAreCutButTheProgramNameStays) {
    CString longTitle;
    for (int i = 0; i < 500; ++i) {
        longTitle += u'w';
    }
    CString expected;
    for (std::size_t i = 0; i + 3 < kMenuLabelMaxLength; ++i) {
        expected += u'w';
    }
    expected += u"... (editor.exe)";
    EXPECT_EQ(WindowEntryCaption(longTitle, CString(u"editor.exe")), expected);
}

struct LabelCase {
    const WCHAR* text;
    std::size_t maxLength;
    const WCHAR* label;
};

class MenuLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(MenuLabelTest, ShowsTheTextAsTypedWithinItsLength) {
    const LabelCase& c = GetParam();
    EXPECT_EQ(MenuLabel(CString(c.text), c.maxLength), CString(c.label));
}

INSTANTIATE_TEST_SUITE_P(
    Labels, MenuLabelTest,
    ::testing::Values(LabelCase{u"Mic & Line", 80, u"Mic && Line"}, LabelCase{u"&&", 80, u"&&&&"},
                      LabelCase{u"abcdef", 6, u"abcdef"}, LabelCase{u"abcdefg", 6, u"abc..."},
                      // The cut comes before the doubling: never half a pair.
                      LabelCase{u"ab&defg", 6, u"ab&&..."},
                      // Nor half a character beyond U+FFFF.
                      LabelCase{u"ab\U0001F600defg", 6, u"ab..."}, LabelCase{u"", 6, u""}));

struct StreamCase {
    const WCHAR* address;
    const WCHAR* text;
    const WCHAR* name;
};

class LiveStreamSourceTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(LiveStreamSourceTest, TheAddressBecomesItsSource) {
    const StreamCase& c = GetParam();
    const std::optional<LiveStreamSource> source =
        LiveStreamSourceFor(CString(c.address), CString(u"C:\\Haldor"));
    ASSERT_TRUE(source.has_value());
    EXPECT_EQ(source->text, CString(c.text));
    EXPECT_EQ(source->name, CString(c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, LiveStreamSourceTest,
    ::testing::Values(
        StreamCase{u"rtmp://live.example/app+key123",
                   u"C:\\Haldor\\RTMPHandler.swf*<config><params width=\"320\" height=\"240\" "
                   u"rtmp=\"rtmp://live.example/app\" stream=\"key123\" /></config>",
                   u"rtmp://live.example/app"},
        // Only the first '+' divides; the stream keeps the others.
        StreamCase{u"rtmp://h/a+k+2",
                   u"C:\\Haldor\\RTMPHandler.swf*<config><params width=\"320\" height=\"240\" "
                   u"rtmp=\"rtmp://h/a\" stream=\"k+2\" /></config>",
                   u"rtmp://h/a"},
        // A quote, '<' or '&' in the address cannot break out of its attribute.
        StreamCase{u"rtmp://h/a\"<x>&+k\" /><evil/>",
                   u"C:\\Haldor\\RTMPHandler.swf*<config><params width=\"320\" height=\"240\" "
                   u"rtmp=\"rtmp://h/a&quot;&lt;x>&amp;\" stream=\"k&quot; />&lt;evil/>\" "
                   u"/></config>",
                   u"rtmp://h/a\"<x>&"},
        StreamCase{u"rtmp://live.example/app", u"rtmp://live.example/app",
                   u"rtmp://live.example/app"},
        StreamCase{u"dsrtmp://live.example/app", u"rtmp://live.example/app",
                   u"rtmp://live.example/app"},
        // The stream key after '+' is never the shown name.
        StreamCase{u"dsrtmp://live.example/app+key", u"rtmp://live.example/app+key",
                   u"rtmp://live.example/app"},
        StreamCase{u"RTMP://h/a+k", u"RTMP://h/a+k", u"RTMP://h/a+k"},
        StreamCase{u"https://video.example/a+b.m3u8", u"https://video.example/a+b.m3u8",
                   u"https://video.example/a+b.m3u8"},
        StreamCase{u"", u"", u""}));

TEST(LiveStreamSourceTest, AServerOrStreamXmlCannotCarryAddsNothing) {
    const CString folder(u"C:\\Haldor");
    EXPECT_FALSE(LiveStreamSourceFor(CString(u"rtmp://h/a\xD800+k"), folder).has_value());
    EXPECT_FALSE(LiveStreamSourceFor(CString(u"rtmp://h/a+k\xDC00"), folder).has_value());
}

// Long addresses are escaped in one pass: a megabyte of quotes turns into six megabytes.
TEST(LiveStreamSourceTest, ALongAddressFullOfQuotesIsEscapedWhole) {
    CString address(u"rtmp://h/a+");
    for (int i = 0; i < (1 << 20); ++i) {
        address += u'"';
    }
    const std::optional<LiveStreamSource> source =
        LiveStreamSourceFor(address, CString(u"C:\\Haldor"));
    ASSERT_TRUE(source.has_value());
    EXPECT_GT(source->text.GetLength(), 6 * (1 << 20));
    EXPECT_EQ(source->text.Find(u"\"\""), -1);
}

}  // namespace
