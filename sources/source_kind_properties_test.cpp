// The names of particular kinds of source: screen and game capture, web pages, plug-in pages and
// their grant, and replay viewers with the output they show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "common/xml/xml_parser2.h"
#include "control/plugins/dll_grant_token.h"
#include "outputs/output_entry.h"
#include "platform/text/convert.h"
#include "sources/source_dll_grant.h"
#include "sources/source_property_test_support.h"

namespace source_kind_properties_test {

using haldor::testing::RecordingRenderObject;
using haldor::testing::ScriptedGraph;

// A screen source built with capture method `mode`, drawn by a render object that keeps what it
// is told. A restart unloads the source (no render engine here), so the object goes.
class ScreenCaptureTest : public SourcePropertyTest {
protected:
    ComPtr<RecordingRenderObject> Built(INT mode) {
        source->type = SOURCE_KIND_SCREEN;
        source->createdKind = SOURCE_KIND_SCREEN;
        source->captureMode = mode;
        return GiveRenderObject();
    }
    bool Restarted() const { return !source->renderObject; }
};

TEST_F(ScreenCaptureTest, MethodRestartsOnlyABuiltSourceForANewMethod) {
    const struct {
        INT mode;
        const WCHAR* method;
        bool restarts;
    } cases[] = {
        {-1, u"2", false},  // never built: kept for the first build
        {2, u"2", false},   // the method in use
        {2, u"4", true},
    };
    for (const auto& c : cases) {
        Built(c.mode);
        ASSERT_EQ(Set(u"prop:ScrCapMethod", c.method), S_OK);
        EXPECT_EQ(Get(u"prop:ScrCapMethod"), std::u16string(c.method));
        EXPECT_EQ(Restarted(), c.restarts) << c.mode << " to " << Narrow(CString(c.method));
    }
}

TEST_F(ScreenCaptureTest, OptCaptureRestartsOnlyMethodsThatTakeItAtStart) {
    for (const INT method : {2, 4}) {
        const ComPtr<RecordingRenderObject> object = Built(method);
        source->ScrCapMethod = method;
        ASSERT_EQ(Set(u"prop:ScrCapOptCapture1", u"0"), S_OK);
        EXPECT_EQ(source->ScrCapOptCapture1, 0);
        if (method == 4) {
            EXPECT_TRUE(Restarted());
        } else {
            EXPECT_FALSE(Restarted());
            EXPECT_EQ(object->ints[u"params\\showmouse"], 1);
        }
    }
}

TEST_F(ScreenCaptureTest, OptionsArePushedAndCurrentValuesAreReadOnly) {
    const ComPtr<RecordingRenderObject> object = Built(1);
    ASSERT_EQ(Set(u"prop:ScrCapShowMouse", u"0"), S_OK);
    EXPECT_EQ(object->ints[u"params\\showmouse"], 0);
    ASSERT_EQ(Set(u"prop:ScrCapLayered", u"7"), S_OK);
    EXPECT_EQ(Get(u"prop:ScrCapLayered"), u"1");
    source->screenCaptureDcDisabled = 1;
    EXPECT_EQ(Get(u"prop:ScrCapMethodCurrent"), u"1");
    EXPECT_EQ(Get(u"prop:ScrCapDcCapDisabled"), u"1");
    EXPECT_EQ(Set(u"prop:ScrCapMethodCurrent", u"3"), E_INVALIDARG);
    EXPECT_EQ(Set(u"prop:ScrCapDcCapDisabled", u"0"), E_INVALIDARG);
    EXPECT_EQ(Set(u"prop:ScrCapOther", u"0"), kSourceNameUnknown);
    EXPECT_FALSE(Restarted());
}

// Five game-capture flags answer with and without "prop:"; the rest only with it.
TEST_F(SourcePropertyTest, GameCaptureFlagsAnswerWithAndWithoutPrefix) {
    const struct {
        const WCHAR* name;
        HRESULT bare;
    } cases[] = {
        {u"GameCapShowMouse", S_OK},         {u"GameCapSurfSharing", S_OK},
        {u"GameCapTrackActive", S_OK},       {u"GameCapTrackActiveFullscreen", S_OK},
        {u"GameCapHideInactive", S_OK},      {u"GameCapAlpha", kSourceNameUnknown},
        {u"GameCapEnc", kSourceNameUnknown}, {u"GameCapOther", kSourceNameUnknown},
    };
    for (const auto& c : cases) {
        CString bare(u"1");
        EXPECT_EQ(DispatchSourceProperty(*source, c.name, bare, false, 255), c.bare)
            << Narrow(CString(c.name));
        const std::u16string prefixed = u"prop:" + std::u16string(c.name);
        const HRESULT expected =
            std::u16string_view(c.name) == u"GameCapOther" ? kSourceNameUnknown : S_OK;
        CString value(u"1");
        EXPECT_EQ(DispatchSourceProperty(*source, prefixed.c_str(), value, false, 255), expected);
    }
    EXPECT_EQ(source->GameCapHideInactive, 1);
    EXPECT_EQ(source->GameCapEnc, 1);
}

TEST_F(SourcePropertyTest, GameCaptureValuesInUse) {
    source->type = SOURCE_KIND_GAME;
    EXPECT_EQ(Get(u"prop:GameCapSurfSharingCurrent"), u"-2");
    const ComPtr<RecordingRenderObject> object = GiveRenderObject();
    EXPECT_EQ(Get(u"prop:GameCapSurfSharingCurrent"), u"-2");
    object->ints[u"params\\surfacesharingcurrent"] = 3;
    EXPECT_EQ(Get(u"prop:GameCapSurfSharingCurrent"), u"3");
    EXPECT_EQ(Set(u"prop:GameCapSurfSharingCurrent", u"1"), E_INVALIDARG);
    EXPECT_EQ(Set(u"prop:GameCapLastInst", u""), E_INVALIDARG);
    ASSERT_EQ(Set(u"prop:GameCapFrameTimeLimit", u"-333333"), S_OK);
    EXPECT_EQ(Get(u"prop:GameCapFrameTimeLimit"), u"-333333");
    ASSERT_EQ(Set(u"prop:GameCapFormat", u"4294967295"), S_OK);
    EXPECT_EQ(Get(u"prop:GameCapFormat"), u"4294967295");
    // The smoothing option reaches the running game capture.
    ASSERT_EQ(Set(u"prop:GameCapPlSmooth", u"1"), S_OK);
    EXPECT_FALSE(object->calls.empty());
}

// The page rebuild a setting asks for unloads the page's objects here: the source has a user,
// so it starts again, and there is no render engine to make new ones.
TEST_F(SourcePropertyTest, BrowserSettingsRefreshAsTheirTableSays) {
    source->type = SOURCE_KIND_WEB_PAGE;
    source->shownUsers = 1;
    const struct {
        const WCHAR* name;
        const WCHAR* value;
        bool refreshes;
    } cases[] = {
        {u"prop:Browser60fps", u"0", false},  // unchanged
        {u"prop:Browser60fps", u"2", true},        {u"prop:Browser60fps", u"1", false},  // still on
        {u"prop:BrowserTransparent", u"1", true},  {u"prop:BrowserTransparent", u"1", true},
        {u"prop:SwfWrapper", u"1", true},          {u"prop:BrowserRightClick", u"1", false},
        {u"prop:BrowserInteraction", u"0", false}, {u"prop:BrowserType", u"1", false},
    };
    for (const auto& c : cases) {
        GiveRenderObject();
        ASSERT_EQ(Set(c.name, c.value), S_OK);
        EXPECT_EQ(!source->renderObject, c.refreshes) << Narrow(CString(c.name));
    }
    EXPECT_EQ(Get(u"prop:Browser60fps"), u"1");
    EXPECT_EQ(Get(u"prop:BrowserType"), u"1");
    source->shownUsers = 0;
}

TEST_F(SourcePropertyTest, BrowserSizeNeedsTwoNumbers) {
    source->type = SOURCE_KIND_WEB_PAGE;
    ASSERT_EQ(Set(u"prop:BrowserSize", u"1280,720,9"), S_OK);
    EXPECT_EQ(Get(u"prop:BrowserSize"), u"1280,720");
    EXPECT_EQ(Set(u"prop:BrowserSize", u"640"), E_INVALIDARG);
    EXPECT_EQ(Get(u"prop:BrowserSize"), u"1280,720");
    ASSERT_EQ(Set(u"prop:BrowserSize", u"x,"), S_OK);
    EXPECT_EQ(Get(u"prop:BrowserSize"), u"0,0");
}

TEST_F(SourcePropertyTest, BrowserZoomAndQueriesWithoutAPage) {
    ASSERT_EQ(Set(u"prop:BrowserZoom", u"1.5"), S_OK);
    EXPECT_EQ(Get(u"prop:BrowserZoom"), u"1.500000");
    ASSERT_EQ(Set(u"prop:BrowserZoom", u"abc"), S_OK);
    EXPECT_EQ(Get(u"prop:BrowserZoom"), u"0.000000");
    EXPECT_EQ(Get(u"BrowserRenderPID"), u"0");
    EXPECT_EQ(Set(u"BrowserRenderPID", u"1"), E_INVALIDARG);
    std::u16string value;
    EXPECT_EQ(Get(u"BrowserLoadStatus", value), static_cast<HRESULT>(0x80090029));
    EXPECT_EQ(Set(u"BrowserLoadStatus", u""), E_INVALIDARG);
    EXPECT_EQ(Get(u"BrowserOther", value), kSourceNameUnknown);
    EXPECT_EQ(Get(u"prop:BrowserOther", value), kSourceNameUnknown);
    // Without a page the page's own values cannot be asked for.
    EXPECT_EQ(Get(u"prop:BrowserConfiguration", value), E_UNEXPECTED);
    EXPECT_EQ(Get(u"prop:BrowserProp:color", value), E_UNEXPECTED);
    EXPECT_EQ(Get(u"prop:ConfigurationPage", value), E_UNEXPECTED);
    EXPECT_EQ(Set(u"prop:ConfigurationPage", u""), E_INVALIDARG);
    source->configurationPage = u"<params/>";
    EXPECT_EQ(Get(u"prop:SwfParams"), u"<params/>");
    EXPECT_EQ(Set(u"prop:SwfParams", u""), E_INVALIDARG);
}

// The only names that check the caller's level: pages (10) read the grant but cannot set it.
TEST_F(SourcePropertyTest, GrantNamesNeedFullTrustToSet) {
    source->type = SOURCE_KIND_WEB_PAGE;
    source->item = u"https://example.com/page.html*cfg";
    CString token;
    ASSERT_EQ(GetDllGrantToken(*source, token), S_OK);

    EXPECT_EQ(Set(u"prop:dllgrant", token.GetString(), 10), E_FAIL);
    EXPECT_EQ(Set(u"prop:dlldogrant", u"1", 10), E_FAIL);
    EXPECT_TRUE(source->DllGrant.IsEmpty());
    EXPECT_EQ(source->pageGranted.load(), 0);
    std::u16string value;
    EXPECT_EQ(Get(u"prop:dlldogrant", value, 10), S_OK);
    EXPECT_EQ(value, u"0");

    ASSERT_EQ(Set(u"prop:dllgrant", token.GetString()), S_OK);
    EXPECT_EQ(source->pageGranted.load(), 1);
    EXPECT_EQ(Get(u"prop:dlldogrant"), u"1");
    ASSERT_EQ(Set(u"prop:dlldogrant", u"0"), S_OK);
    EXPECT_TRUE(source->DllGrant.IsEmpty());
    EXPECT_EQ(source->pageGranted.load(), 0);
    ASSERT_EQ(Set(u"prop:dlldogrant", u"1"), S_OK);
    EXPECT_EQ(source->DllGrant, token);
    EXPECT_EQ(source->pageGranted.load(), 1);
    ASSERT_EQ(Set(u"prop:dllgrant", u"other"), S_OK);
    EXPECT_EQ(Get(u"prop:dllgrant"), u"other");
    EXPECT_EQ(source->pageGranted.load(), 0);
}

// The levels the names keep: only the grant names refuse a set below full trust; every other
// name of these families is read and set at any level, pages (10) included.
TEST_F(SourcePropertyTest, OnlyTheGrantNamesCheckTheCallersLevel) {
    const struct {
        const WCHAR* name;
        const WCHAR* value;
        bool fullTrustOnly;
    } cases[] = {
        {u"prop:ScrCapMethod", u"2", false}, {u"prop:ScrCapShowClicks", u"0", false},
        {u"prop:GameCapAlpha", u"1", false}, {u"GameCapShowMouse", u"1", false},
        {u"prop:BrowserJs", u"", false},     {u"prop:BrowserSize", u"1,2", false},
        {u"prop:BrowserZoom", u"2", false},  {u"prop:BrowserRightClick", u"1", false},
        {u"prop:zoom", u"0,0,1,1", false},   {u"prop:or_mode", u"1", false},
        {u"prop:LowPower", u"1", false},     {u"prop:InPoint", u"5", false},
        {u"prop:FilePlaylist", u"", false},  {u"prop:DumpOnStart", u"1", false},
        {u"prop:dllgrant", u"token", true},  {u"prop:dlldogrant", u"1", true},
    };
    for (const auto& c : cases) {
        for (const UINT origin : {0u, 10u, 20u, 254u, 255u}) {
            const HRESULT expected = c.fullTrustOnly && origin != 255 ? E_FAIL : S_OK;
            EXPECT_EQ(Set(c.name, c.value, origin), expected)
                << Narrow(CString(c.name)) << " at " << origin;
            std::u16string value;
            EXPECT_EQ(Get(c.name, value, origin), S_OK)
                << Narrow(CString(c.name)) << " at " << origin;
        }
    }
}

// Replay viewers: a source of the output-viewer kind whose text names a replay output.
class ReplayViewerTest : public SourcePropertyTest {
protected:
    static constexpr WCHAR kChannel[] = u"replay1";

    void SetUp() override {
        SourcePropertyTest::SetUp();
        source->type = SOURCE_KIND_OUTPUT_VIEWER;
        source->item = kChannel;
    }
    void TearDown() override {
        dialog.m_outputs.clear();
        SourcePropertyTest::TearDown();
    }
    OutputEntry& AddOutput(const WCHAR* targetType) {
        OutputEntry& entry = dialog.m_outputs[CString(kChannel)];
        entry.channelName = kChannel;
        entry.writer.targetType = targetType;
        entry.writer.writerGraph = ComPtr<ScriptedGraph>(new ScriptedGraph);
        entry.channelXml =
            u"<channel name=\"replay1\" filetype=\"replay\"><configuration><audio sounddev=\"3\" "
            u"/></configuration></channel>";
        return entry;
    }
    // A second viewer of the channel, shown by an item of the scene.
    ComPtr<CVideoSource> AddOtherViewer() {
        ComPtr<CVideoSource> other;
        EXPECT_EQ(CreateVideoSource(other), S_OK);
        other->type = SOURCE_KIND_OUTPUT_VIEWER;
        other->item = kChannel;
        AddItem(other.Get());
        return other;
    }
};

TEST_F(ReplayViewerTest, ActiveReadsTheOutputsSchedule) {
    EXPECT_EQ(Get(u"prop:ReplayActive"), u"-1");
    AddOutput(kTargetFile);
    EXPECT_EQ(Get(u"prop:ReplayActive"), u"-2");
    OutputEntry& replay = AddOutput(kTargetReplay);
    replay.writer.scheduleEnabled = 1;
    EXPECT_EQ(Get(u"prop:ReplayActive"), u"0");
    replay.writer.scheduleEnabled = 0;
    EXPECT_EQ(Get(u"prop:ReplayActive"), u"1");
    std::u16string value;
    EXPECT_EQ(Get(u"prop:ReplayOther", value), kSourceNameUnknown);
}

// The set goes to the output as a "StreamSchedule" command: 1 pauses the schedule, 0 enables it.
TEST_F(ReplayViewerTest, ActiveSendsTheScheduleCommandToTheOutput) {
    EXPECT_EQ(Set(u"prop:ReplayActive", u"1"), E_INVALIDARG);  // no output of that name
    OutputEntry& replay = AddOutput(kTargetReplay);
    replay.writer.scheduleEnabled = 1;
    ASSERT_EQ(Set(u"prop:ReplayActive", u"1"), S_OK);
    EXPECT_EQ(replay.writer.scheduleEnabled, 0);
    EXPECT_EQ(Get(u"prop:ReplayActive"), u"1");
    ASSERT_EQ(Set(u"prop:ReplayActive", u"0"), S_OK);
    EXPECT_EQ(replay.writer.scheduleEnabled, 1);
}

TEST_F(ReplayViewerTest, OtherKindsAreRefused) {
    source->type = SOURCE_KIND_MEDIA_FILE;
    std::u16string value;
    EXPECT_EQ(Get(u"prop:ReplayActive", value), E_UNEXPECTED);
    EXPECT_EQ(Set(u"prop:ReplaySounddev", u"1"), E_UNEXPECTED);
}

TEST_F(ReplayViewerTest, SoundDeviceReadsTheChannel) {
    EXPECT_EQ(Get(u"prop:ReplaySounddev"), u"-1");
    AddOutput(kTargetReplay);
    EXPECT_EQ(Get(u"prop:ReplaySounddev"), u"3");
}

// Without the output nothing changes, not even the viewers' own sound devices.
TEST_F(ReplayViewerTest, SoundDeviceOfAMissingOutputChangesNoViewer) {
    AddItem();
    const ComPtr<CVideoSource> other = AddOtherViewer();
    const INT before = source->sounddev;
    EXPECT_EQ(Set(u"prop:ReplaySounddev", u"5"), kSourceNameUnknown);
    EXPECT_EQ(source->sounddev, before);
    EXPECT_EQ(other->sounddev, before);
    AddOutput(kTargetFile);
    EXPECT_EQ(Set(u"prop:ReplaySounddev", u"5"), kSourceNameUnknown);
    EXPECT_EQ(other->sounddev, before);
}

// With the output, every viewer of the channel plays to the new device and the channel keeps it.
TEST_F(ReplayViewerTest, SoundDeviceReachesEveryViewerAndTheChannel) {
    AddItem();
    const ComPtr<CVideoSource> other = AddOtherViewer();
    OutputEntry& replay = AddOutput(kTargetReplay);
    // The writer graph cannot be built again here (no encoder source): its failure is the answer,
    // after the viewers and the channel changed.
    const HRESULT hr = Set(u"prop:ReplaySounddev", u"7");
    EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
    EXPECT_EQ(source->sounddev, 7);
    EXPECT_EQ(other->sounddev, 7);
    CJXXMLParser2 channel;
    ASSERT_EQ(channel.LoadXml(dialog.m_outputs[CString(kChannel)].channelXml), S_OK);
    EXPECT_EQ(channel.GetValueString(u"configuration\\audio\\sounddev", u""), u"7");
    EXPECT_EQ(replay.channel.audio.soundDevice, 7);
}

}  // namespace source_kind_properties_test
