// The source property road: the order names are compared in, the closed families, the
// change announcement, and the identity, state, sound, stream and effect names of a source.
#include "sources/source_properties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "common/xml/serialize_node_testing.h"
#include "engines/mediagraph/flag_word_test_support.h"
#include "items/item_properties.h"
#include "items/script_sink_test_support.h"
#include "items/video_item.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/device_filter.h"
#include "platform/files/file_test_support.h"
#include "platform/text/convert.h"
#include "sources/scripted_graph_test_support.h"
#include "sources/source_property_test_support.h"
#include "sources/video_source.h"

namespace source_properties_test {

using haldor::testing::ScriptedGraph;

std::u16string Text(const CString& text) {
    return std::u16string(text.GetString());
}

// A flag word that records nothing but its bits.
using FlagWord = haldor::testing::FlagWordObject<IJXFilterProp>;

constexpr HRESULT kNotFound = kSourceNameUnknown;

// Whole names and "prop:" names are told apart exactly, with case; a family that matches by its
// prefix keeps names it does not know to itself.
TEST_F(SourcePropertyTest, NamesAreComparedInOrderWithClosedFamilies) {
    source->type = SOURCE_KIND_MEDIA_FILE;
    const struct {
        const WCHAR* name;
        bool get;
        HRESULT result;
    } cases[] = {
        {u"prop:volume", true, S_OK},
        {u"volume", true, kNotFound},
        {u"prop:Volume", true, kNotFound},
        {u"prop:key_foo", true, kNotFound},
        {u"prop:key_smartcamenable", true, S_OK},
        {u"reconnect", true, E_INVALIDARG},
        {u"noreconnect", true, E_INVALIDARG},
        {u"refresh", true, E_INVALIDARG},
        {u"Refresh", false, kNotFound},
        {u"itemlist", false, E_INVALIDARG},
        {u"itemlist", true, S_OK},
        {u"mixerresolution", true, S_OK},
        {u"screenresolution", false, E_INVALIDARG},
        {u"elgatofoo", true, kNotFound},
        {u"elgato:devname", false, E_INVALIDARG},
        {u"elgato:devname", true, E_INVALIDARG},
        {u"utils:other", true, kNotFound},
        {u"utils:detectusbspeed", false, E_NOTIMPL},
        {u"utils:detectusbspeed", true, E_UNEXPECTED},
        {u"dlgsupported:Live:VideoSource", false, E_INVALIDARG},
        {u"dlgsupported:Live:VideoSource", true, E_UNEXPECTED},
        {u"LiveSrcFormats", false, E_NOTIMPL},
        {u"LiveSrcFormats", true, E_UNEXPECTED},
        {u"checkrealsenseavailable", true, S_OK},
        {u"FileInfo", false, E_INVALIDARG},
        {u"prop:itemlist", true, kNotFound},
        {u"prop:hwencoder", false, E_INVALIDARG},
        {u"prop:audioavail", false, E_INVALIDARG},
        {u"prop:activestate", false, E_INVALIDARG},
        {u"prop:itemavail", false, E_INVALIDARG},
        {u"prop:srcid", false, S_OK},
        {u"prop:srcactive", false, S_OK},
        {u"prop:presproperty:", true, S_OK},
        {u"prop:StreamPause", true, E_NOTIMPL},
        {u"config", true, kNotFound},
        {u"remove", false, kNotFound},
        {u"copy", true, kNotFound},
        {u"", true, kNotFound},
    };
    for (const auto& c : cases) {
        CString value;
        EXPECT_EQ(DispatchSourceProperty(*source, c.name, value, c.get, 255), c.result)
            << Narrow(CString(c.name)) << (c.get ? " get" : " set");
    }
}

// The levels stay as given: no name of these families checks its caller's level, so a page at
// level 10 reads and sets what a native caller does.
TEST_F(SourcePropertyTest, NoNameChecksTheCallersLevel) {
    source->type = SOURCE_KIND_MEDIA_FILE;
    source->item = u"https://example.com/clip.mp4";
    const struct {
        const WCHAR* name;
        bool get;
        const WCHAR* value;
    } cases[] = {
        {u"prop:srcitem", false, u"https://example.com/other.mp4"},
        {u"prop:srctype", true, nullptr},
        {u"prop:name", false, u"Clip"},
        {u"prop:volume", false, u"40"},
        {u"prop:custom", false, u"x"},
        {u"prop:itemavail", true, nullptr},
        {u"itemlist", true, nullptr},
        {u"prop:AudioGain", false, u"7"},
    };
    for (const auto& c : cases) {
        for (const UINT origin : {0u, 10u, 20u, 255u}) {
            CString value(c.value != nullptr ? c.value : u"");
            EXPECT_EQ(AccessSourcePropertyNotify(*source, c.name, value, c.get, origin), S_OK)
                << Narrow(CString(c.name)) << " at " << origin;
        }
    }
    EXPECT_EQ(source->item, u"https://example.com/other.mp4");
    EXPECT_EQ(Get(u"prop:name"), u"Clip");
}

// The shared state of a source as pages read it.
TEST_F(SourcePropertyTest, ActiveStateNamesEachSharedState) {
    const struct {
        BYTE state;
        const char16_t* text;
    } cases[] = {
        {0, u"not_active"}, {1, u"active"},    {2, u"not_present"},   {3, u"no_signal"},
        {4, u"restarting"}, {5, u"unknown:5"}, {255, u"unknown:255"},
    };
    for (const auto& c : cases) {
        source->sharedState = c.state;
        EXPECT_EQ(Get(u"prop:activestate"), c.text) << int(c.state);
    }
}

// Whether a source's file is there: local paths are looked at, addresses are taken as there.
TEST_F(SourcePropertyTest, ItemAvailLooksOnlyAtLocalFiles) {
    haldor::files::testing::ScratchFolder folder;
    folder.Write(folder / "clip.mp4", "data");
    const std::u16string file = folder.ModelPath(folder / "clip.mp4");
    const std::u16string missing = folder.ModelPath(folder / "gone.mp4");
    const std::u16string folderPath = folder.ModelPath(folder.path());
    const struct {
        SourceKind kind;
        std::u16string text;
        const char16_t* available;
    } cases[] = {
        {SOURCE_KIND_MEDIA_FILE, file, u"1"},
        {SOURCE_KIND_MEDIA_FILE, file + u"*extra", u"1"},
        {SOURCE_KIND_MEDIA_FILE, missing, u"0"},
        {SOURCE_KIND_PICTURE, folderPath, u"0"},
        {SOURCE_KIND_WEB_PAGE, u"https://example.com/page", u"1"},
        {SOURCE_KIND_MEDIA_FILE, u"q:\\nowhere\\clip.mp4", u"0"},
        {SOURCE_KIND_MEDIA_FILE, u"\\\\server\\share\\clip.mp4", u"0"},
        {SOURCE_KIND_MEDIA_FILE, u"c", u"1"},
        {SOURCE_KIND_SCREEN, missing, u"1"},
        // No presentation host answers here: the source is not hidden.
        {SOURCE_KIND_PRESENTATION, missing, u"1"},
    };
    for (const auto& c : cases) {
        source->type = c.kind;
        source->item = CString(c.text);
        EXPECT_EQ(Get(u"prop:itemavail"), c.available) << Narrow(CString(c.text));
    }
}

// A presentation property's key is everything after "presproperty:", colons included; an
// empty value removes it.
TEST_F(SourcePropertyTest, PresentationPropertiesKeepTheirWholeKey) {
    ASSERT_EQ(Set(u"prop:presproperty:slide:3", u"title"), S_OK);
    EXPECT_EQ(source->presproperty.at(u"slide:3"), u"title");
    EXPECT_EQ(Get(u"prop:presproperty:slide:3"), u"title");
    EXPECT_EQ(Get(u"prop:presproperty:slide"), u"");
    ASSERT_EQ(Set(u"prop:presproperty:slide:3", u""), S_OK);
    EXPECT_TRUE(source->presproperty.empty());
}

// "srctype" changes the kind, and the text only when one follows the comma.
TEST_F(SourcePropertyTest, SourceTypeKeepsTheTextUnlessOneIsGiven) {
    source->type = SOURCE_KIND_SCREEN;
    source->item = u"Program";
    ASSERT_EQ(Set(u"prop:srctype", u"13"), S_OK);
    EXPECT_EQ(source->type, SOURCE_KIND_OUTPUT_VIEWER);
    EXPECT_EQ(source->item, u"Program");
    ASSERT_EQ(Set(u"prop:srctype", u"5,"), S_OK);
    EXPECT_EQ(source->type, SOURCE_KIND_SCREEN);
    EXPECT_EQ(source->item, u"Program");
    ASSERT_EQ(Set(u"prop:srctype", u"13,Preview"), S_OK);
    EXPECT_EQ(Get(u"prop:srctype"), u"13");
    EXPECT_EQ(Get(u"prop:srcitem"), u"Preview");
}

// Identity names a page reads: the source's id, its items and whether it is used.
TEST_F(SourcePropertyTest, IdentityAndStructureNames) {
    source->srcid = GUID{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(Get(u"prop:srcid"), u"{12345678-9ABC-DEF0-0102-030405060708}");
    CString unchanged(u"ignored");
    EXPECT_EQ(SetSourceProperty(*source, u"prop:srcid", unchanged, 255), S_OK);
    EXPECT_EQ(source->srcid, (GUID{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}}));
    EXPECT_EQ(Get(u"itemlist"), u"");
    CVideoItem* first = AddItem();
    CVideoItem* second = AddItem();
    CString firstId;
    CString secondId;
    GuidToString(firstId, first->id);
    GuidToString(secondId, second->id);
    EXPECT_EQ(Get(u"itemlist"), Text(firstId) + u"," + Text(secondId));
    EXPECT_EQ(Get(u"prop:srcactive"), u"0");
    source->heldHiddenUsers = 1;
    EXPECT_EQ(Get(u"prop:srcactive"), u"1");
    source->heldHiddenUsers = 0;
    dialog.m_settings.m_outputWidth = 1280;
    dialog.m_settings.m_outputHeight = 720;
    EXPECT_EQ(Get(u"mixerresolution"), u"1280,720");
    source->type = SOURCE_KIND_SCREEN;
    std::u16string value;
    EXPECT_EQ(Get(u"FileInfo", value), E_NOTIMPL);
}

// A set is announced once per listening item, with that item's id, whether or not the value
// changed; a get or a failed set is not announced.
TEST_F(SourcePropertyTest, EachListeningItemHearsEverySuccessfulSet) {
    CVideoItem* first = AddItem();
    AddItem();
    CVideoItem* third = AddItem();
    OpenPage firstPage;
    OpenPage thirdPage;
    ASSERT_EQ(first->AddHandler(firstPage.sink.Get(), nullptr, u""), S_OK);
    ASSERT_EQ(third->AddHandler(thirdPage.sink.Get(), nullptr, u""), S_OK);
    source->name = u"Cam";

    ASSERT_EQ(Set(u"prop:name", u"Cam"), S_OK);
    Get(u"prop:name");
    EXPECT_EQ(Set(u"prop:activestate", u"1"), E_INVALIDARG);
    CString firstId;
    CString thirdId;
    GuidToString(firstId, first->id);
    GuidToString(thirdId, third->id);
    ASSERT_EQ(firstPage.browser->runs.size(), 1u);
    ASSERT_EQ(thirdPage.browser->runs.size(), 1u);
    EXPECT_EQ(firstPage.browser->runs[0].script,
              u"OnEvent('itempropchange', '" + Text(firstId) + u"', 'prop:name', 'Cam', 'Cam');");
    EXPECT_EQ(thirdPage.browser->runs[0].script,
              u"OnEvent('itempropchange', '" + Text(thirdId) + u"', 'prop:name', 'Cam', 'Cam');");

    ASSERT_EQ(Set(u"prop:AudioGain", u"500"), S_OK);
    ASSERT_EQ(firstPage.browser->runs.size(), 2u);
    EXPECT_TRUE(firstPage.browser->runs[1].script.ends_with(u"'prop:AudioGain', '5', '128');"));
}

// A name of an open family comes from the caller as it is: a page at level 10 cannot end the
// literal with it and run script in the pages that listen to the item.
TEST_F(SourcePropertyTest, AnnouncedNamesAreEscaped) {
    CVideoItem* item = AddItem();
    OpenPage page;
    ASSERT_EQ(item->AddHandler(page.sink.Get(), nullptr, u""), S_OK);
    ASSERT_EQ(Set(u"prop:presproperty:a');x('", u"v", 10), S_OK);
    ASSERT_EQ(page.browser->runs.size(), 1u);
    const std::u16string& script = page.browser->runs[0].script;
    EXPECT_NE(script.find(u"'prop:presproperty:a\\');x(\\''"), std::u16string::npos)
        << Narrow(CString(script.c_str()));
    EXPECT_EQ(script.find(u"a');x('"), std::u16string::npos);
}

// The sound settings' bounds: only the gain is clamped, only the sign of the others checked.
TEST_F(SourcePropertyTest, SoundAndStreamSettingsKeepTheirBounds) {
    const struct {
        const WCHAR* name;
        const WCHAR* set;
        const char16_t* read;
    } cases[] = {
        {u"prop:AudioGain", u"500", u"128"},
        {u"prop:AudioGain", u"128", u"128"},
        {u"prop:AudioGain", u"129", u"128"},
        {u"prop:AudioGain", u"127", u"127"},
        {u"prop:AudioGain", u"-3", u"0"},
        {u"prop:AudioGain", u"99999999999", u"128"},
        {u"prop:AudioGain", u"64 and more", u"64"},
        {u"prop:AudioGain", u"loud", u"0"},
        {u"prop:AudioGainLatency", u"-1", u"0"},
        {u"prop:AudioGainLatency", u"2500", u"2500"},
        {u"prop:AudioDelay", u"-20", u"0"},
        {u"prop:AudioDelay", u"12345678901", u"12345678901"},
        {u"prop:StreamDelay", u"-5", u"0"},
        {u"prop:StreamDelay", u"3000000", u"3000000"},
        {u"prop:FrametimeLimit", u"-1", u"0"},
        {u"prop:volume", u"250", u"250"},
        {u"prop:mute", u"7", u"1"},
        {u"prop:mutespk", u"-1", u"-1"},
        {u"prop:LiveDetectSignal", u"0", u"0"},
        {u"prop:itemaudio", u"mic", u"mic"},
        {u"prop:key_smartcamconfig", u"a=1", u"a=1"},
        {u"prop:tobii", u"1", u"1"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Set(c.name, c.set), S_OK) << Narrow(CString(c.name));
        EXPECT_EQ(Get(c.name), c.read)
            << Narrow(CString(c.name)) << " = " << Narrow(CString(c.set));
    }
    // Defaults as pages first read them.
    ComPtr<CVideoSource> fresh;
    ASSERT_EQ(CreateVideoSource(fresh), S_OK);
    CString value;
    ASSERT_EQ(DispatchSourceProperty(*fresh, u"prop:AudioGainLatency", value, true, 255), S_OK);
    EXPECT_EQ(value, u"1000");
    ASSERT_EQ(DispatchSourceProperty(*fresh, u"prop:LiveDetectSignal", value, true, 255), S_OK);
    EXPECT_EQ(value, u"1");
}

// A negative stream delay is stored as 0 and still reaches the running graph.
TEST_F(SourcePropertyTest, NegativeStreamDelayStillRunsItsApplier) {
    source->type = SOURCE_KIND_CAPTURE_DEVICE;
    source->StreamDelay = 500;
    const ComPtr<ScriptedGraph> graph = GiveGraph();
    ASSERT_EQ(Set(u"prop:StreamDelay", u"-1"), S_OK);
    EXPECT_EQ(source->StreamDelay, 0);
    EXPECT_FALSE(graph->calls.empty());
}

// The eye tracker's look reads back in its packed form and starts again from its defaults.
TEST_F(SourcePropertyTest, EyeTrackerSettingsStartFromTheirDefaults) {
    ASSERT_EQ(Set(u"prop:tobiiconfig", u"rad:5.0e-01&fill:1"), S_OK);
    EXPECT_FLOAT_EQ(source->rad, 0.5f);
    EXPECT_EQ(source->fill, 1);
    ASSERT_EQ(Set(u"prop:tobiiconfig", u"fill:0"), S_OK);
    EXPECT_FLOAT_EQ(source->rad, 0.07f);
    const std::u16string text = Get(u"prop:tobiiconfig");
    EXPECT_TRUE(text.starts_with(u"decay:")) << Narrow(CString(text.c_str()));
    EXPECT_NE(text.find(u"&fill:0"), std::u16string::npos);
}

// Switching the smart camera rebuilds the source, but not when it is switched to what it is.
TEST_F(SourcePropertyTest, SmartCameraSwitchRebuildsOnlyOnChange) {
    source->type = SOURCE_KIND_MEDIA_FILE;
    const ComPtr<ScriptedGraph> graph = GiveGraph();
    ASSERT_EQ(Set(u"prop:key_smartcamenable", u"0"), S_OK);
    EXPECT_TRUE(graph->calls.empty()) << ::testing::PrintToString(graph->calls);
    ASSERT_EQ(Set(u"prop:key_smartcamenable", u"1"), S_OK);
    EXPECT_EQ(source->key_smartcamenable, 1);
    // The rebuild pushes the source's settings to its graph again.
    EXPECT_FALSE(graph->calls.empty());
}

// The stream-correction pause bit, and what answers when the graph lacks the effect.
TEST_F(SourcePropertyTest, StreamPauseDrivesTheCorrectionFlag) {
    const ComPtr<ScriptedGraph> graph = GiveGraph();
    std::u16string value;
    EXPECT_EQ(Get(u"prop:StreamPause", value), E_NOTIMPL);
    graph->parts[u"Effect:JXStreamCorr0"] = ComPtr<IUnknown>(new ScriptedGraph);
    EXPECT_EQ(Get(u"prop:StreamPause", value), E_NOINTERFACE);
    const ComPtr<FlagWord> flags(new FlagWord);
    flags->flags = 6;
    graph->parts[u"Effect:JXStreamCorr0"] = flags;
    EXPECT_EQ(Get(u"prop:StreamPause"), u"0");
    ASSERT_EQ(Set(u"prop:StreamPause", u"2"), S_OK);
    EXPECT_EQ(flags->flags, 7u);
    EXPECT_EQ(Get(u"prop:StreamPause"), u"1");
    ASSERT_EQ(Set(u"prop:StreamPause", u"0"), S_OK);
    EXPECT_EQ(flags->flags, 6u);
}

// Whether the graph runs, and running or stopping both graphs a shared device has.
TEST_F(SourcePropertyTest, StreamActiveReadsAndSetsTheGraphState) {
    EXPECT_EQ(Get(u"prop:StreamActive"), u"0");
    const ComPtr<ScriptedGraph> graph = GiveGraph();
    const ComPtr<ScriptedGraph> container(new ScriptedGraph);
    source->effectContainer = container;
    graph->texts[u"state\\state"] = u"paused";
    EXPECT_EQ(Get(u"prop:StreamActive"), u"1");
    ASSERT_EQ(Set(u"prop:StreamActive", u"0"), S_OK);
    EXPECT_EQ(graph->texts[u"state\\state"], u"stopped");
    EXPECT_EQ(container->texts[u"state\\state"], u"stopped");
    EXPECT_EQ(Get(u"prop:StreamActive"), u"0");
    ASSERT_EQ(Set(u"prop:StreamActive", u"1"), S_OK);
    EXPECT_EQ(container->texts[u"state\\state"], u"running");
}

// Hardware encoding: a shared device's effect container says so without the graph being asked.
TEST_F(SourcePropertyTest, HardwareEncoderFromContainerOrInterleavedBits) {
    EXPECT_EQ(Get(u"prop:hwencoder"), u"0");
    const ComPtr<ScriptedGraph> graph = GiveGraph();
    const struct {
        LONG interleaved;
        const char16_t* answer;
    } cases[] = {{0, u"0"}, {1, u"1"}, {2, u"0"}, {4, u"1"}, {8, u"0"}};
    for (const auto& c : cases) {
        graph->ints[u"source\\interleaved"] = c.interleaved;
        EXPECT_EQ(Get(u"prop:hwencoder"), c.answer) << c.interleaved;
    }
    graph->calls.clear();
    source->effectContainer = ComPtr<ScriptedGraph>(new ScriptedGraph);
    EXPECT_EQ(Get(u"prop:hwencoder"), u"1");
    EXPECT_TRUE(graph->calls.empty());
}

// Whether the source's graph plays sound, by kind and by what the graph holds.
TEST_F(SourcePropertyTest, AudioAvailabilityByKindAndGraph) {
    source->type = SOURCE_KIND_WEB_PAGE;
    EXPECT_EQ(Get(u"prop:audioavail"), u"1");
    source->type = SOURCE_KIND_MEDIA_FILE;
    EXPECT_EQ(Get(u"prop:audioavail"), u"0");
    const ComPtr<ScriptedGraph> graph = GiveGraph();
    EXPECT_EQ(Get(u"prop:audioavail"), u"0");
    graph->parts[u"Render:AudioRenderer"] = ComPtr<IUnknown>(new ScriptedGraph);
    EXPECT_EQ(Get(u"prop:audioavail"), u"1");
    source->type = SOURCE_KIND_GAME;
    EXPECT_EQ(Get(u"prop:audioavail"), u"0");
}

// The property dialog question: the isolation graph first, then the graph itself; the answer is
// the engine's code as an unsigned number, the call itself succeeds.
TEST_F(SourcePropertyTest, DialogSupportAnswersTheEnginesCode) {
    source->type = SOURCE_KIND_CAPTURE_DEVICE;
    const ComPtr<ScriptedGraph> graph = GiveGraph();
    graph->dialogs[u"Live:VideoSource"] = S_OK;
    EXPECT_EQ(Get(u"dlgsupported:Live:VideoSource"), u"0");
    EXPECT_EQ(Get(u"dlgsupported:Live:Nothing"),
              Utf8ToUtf16(std::to_string(static_cast<uint32_t>(VFW_E_NOT_FOUND))));
    EXPECT_EQ(graph->CallsOf("FindPart"),
              (std::vector<std::string>{"video_isolation_graph", "video_isolation_graph"}));
    EXPECT_EQ(graph->CallsOf("ShowFilterProperties"),
              (std::vector<std::string>{"Live:VideoSource", "Live:Nothing"}));
}

TEST_F(SourcePropertyTest, FilterDialogOfAnIsolatedDeviceThatMustReconnect) {
    EXPECT_EQ(ShowSourceFilterProperties(nullptr, u"Live:VideoSource", 0, 0), E_POINTER);
    const ComPtr<ScriptedGraph> graph(new ScriptedGraph);
    const ComPtr<ScriptedGraph> isolation(new ScriptedGraph);
    graph->parts[u"video_isolation_graph"] = isolation;
    isolation->dialogs[u"Live:VideoSource"] = S_FALSE;
    EXPECT_EQ(ShowSourceFilterProperties(graph.Get(), u"Live:VideoSource", 0, 0), S_FALSE);
    EXPECT_TRUE(graph->CallsOf("ShowFilterProperties").empty());

    isolation->dialogs[u"Live:VideoSource"] = VFW_E_CANNOT_CONNECT;
    graph->calls.clear();
    EXPECT_EQ(ShowSourceFilterProperties(graph.Get(), u"Live:VideoSource", 0x10, 0),
              VFW_E_CANNOT_CONNECT);
    EXPECT_EQ(graph->calls, (std::vector<std::string>{
                                "FindPart video_isolation_graph", "SetText state\\state=stopped",
                                "ReloadConfiguration <loaded>", "SetText state\\state=running"}));
}

// Commands act on a set only; "reconnect" on a file source skips the device's entry and still
// pushes the settings to the running graph.
TEST_F(SourcePropertyTest, ReconnectOfAFileSourceRunsTheAppliers) {
    source->type = SOURCE_KIND_MEDIA_FILE;
    const ComPtr<ScriptedGraph> graph = GiveGraph();
    std::u16string value;
    EXPECT_EQ(Get(u"reconnect", value), E_INVALIDARG);
    EXPECT_TRUE(graph->calls.empty());
    ASSERT_EQ(Set(u"reconnect", u"whatever"), S_OK);
    EXPECT_FALSE(graph->calls.empty());
    graph->calls.clear();
    ASSERT_EQ(Set(u"noreconnect", u""), S_OK);
}

// A capture card whose sound comes over its digital input loses that route when its property
// dialog opens the device again: "reconnect" routes the card's audio decoder to it once more.
TEST_F(SourcePropertyTest, ReconnectRoutesACardsSoundToItsDigitalInputAgain) {
    const char16_t card[] =
        u"@device:pnp:\\\\?\\pci#ven_1af2&dev_a001&subsys_a0011af2#4&1#{65e8773d}\\global";
    haldor::devices::CrossbarEntry crossbar;
    crossbar.inputs = {{PhysConn_Video_Composite, -1},
                       {PhysConn_Audio_Line, -1},
                       {PhysConn_Audio_SPDIFDigital, -1}};
    crossbar.outputs = {{PhysConn_Video_VideoDecoder, -1}, {PhysConn_Audio_AudioDecoder, -1}};
    crossbar.routing = {0, -1};
    haldor::devices::testing::CatalogueBuilder().Camera(card, u"Card").Crossbar(crossbar).Install();
    source->SetSourceText(card, SOURCE_KIND_CAPTURE_DEVICE);
    const ComPtr<ScriptedGraph> graph(new ScriptedGraph);
    ComPtr<IAMCrossbar> deviceCrossbar;
    ASSERT_EQ(haldor::devices::CreateDeviceCrossbar(card, 0, deviceCrossbar.GetAddressOf()), S_OK);
    graph->parts[u"Live:VideoCrossbar1"] = deviceCrossbar;
    PreloadedSourceEntry& entry = dialog.m_preloadedSources[source->BuildObjectId()];
    entry.sharingKind = kCaptureDeviceSharingKind;
    entry.graph = graph;

    ASSERT_EQ(Set(u"reconnect", u""), S_OK);
    EXPECT_EQ(haldor::devices::FindDevice(card)->crossbars[0].routing[1], 2)
        << "the audio decoder takes the digital input";
    dialog.m_preloadedSources.clear();
    haldor::devices::testing::ResetDeviceCatalogue();
}

// Names a source does not know reach the item's own names; a source setting is the source's.
TEST_F(SourcePropertyTest, ItemsOfferEveryNameToTheirSourceFirst) {
    source->type = SOURCE_KIND_PRESENTATION;
    CVideoItem* item = AddItem();
    ASSERT_EQ(SetItemProperty(item, u"prop:AudioGain", u"500", 255), S_OK);
    CString value;
    ASSERT_EQ(AccessItemProperty(item, u"prop:AudioGain", value, true, 255), S_OK);
    EXPECT_EQ(value, u"128");
    // With no presentation host, item commands still reach the item.
    ASSERT_EQ(AccessItemProperty(item, u"config", value, true, 255), S_OK);
    EXPECT_TRUE(Text(value).starts_with(u"<")) << Narrow(value);
    EXPECT_NE(AccessItemProperty(item, u"prop:pos", value, true, 255), kNotFound);
}

}  // namespace source_properties_test
