#include "sources/graph_configuration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/settings.h"
#include "common/globals/global_objects.h"
#include "common/xml/xml_parser2.h"
#include "common/xml/xml_tree_test_support.h"
#include "platform/com/class_table.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/media_subtypes.h"
#include "platform/files/file_read.h"
#include "platform/picture/picture_test_files.h"
#include "platform/text/convert.h"
#include "sources/capture_filter_classes.h"
#include "sources/graph_flags.h"
#include "sources/source_graph_test_support.h"

namespace {

using haldor::devices::DeviceEntry;
using haldor::devices::testing::CatalogueBuilder;
using haldor::xml::testing::CanonicalXml;

const HWND kEventWindow = reinterpret_cast<HWND>(static_cast<std::intptr_t>(4660));
constexpr UINT kEventMessage = 1048;
constexpr INT64 kInstance = 77;

constexpr char16_t kCamera[] =
    u"@device:pnp:\\\\?\\usb#vid_1d6b&pid_0102&mi_00#7&1a2b3c4d&0&0000#"
    u"{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
constexpr char16_t kHdPvr[] = u"@device:pnp:\\\\?\\usb#vid_2040&pid_4900#5&1#{65e8773d}\\global";
constexpr char16_t kHdPvr60[] = u"@device:pnp:\\\\?\\usb#vid_2040&pid_f810#5&1#{65e8773d}\\global";
constexpr char16_t kRoxio[] = u"@device:pnp:\\\\?\\usb#vid_1b80&pid_e011#5&1#{65e8773d}\\global";
constexpr char16_t kStreamDelayOnly[] =
    u"@device:pnp:\\\\?\\USB#VID_07CA&PID_1510&MI_00#5&1#{65e8773d}\\global";

std::string Golden(const std::string& name) {
    std::string text;
    const std::filesystem::path file =
        std::filesystem::path(__FILE__).parent_path() / "testdata" / "graph_configuration" / name;
    EXPECT_EQ(haldor::files::ReadWholeFile(Utf8ToUtf16(file.string()), 1 << 20, &text), S_OK)
        << file;
    return CanonicalXml(Utf8ToUtf16(text));
}

// The system's demultiplexer, which card decoding needs besides the engine's decoders.
DeviceEntry Demultiplexer() {
    DeviceEntry filter;
    filter.displayName = u"@device:sw:{083863F1-70DE-11D0-BD40-00A0C911CE86}\\demux";
    filter.filterClass = CLSID_MPEG2Demultiplexer;
    filter.createdByClass = true;
    return filter;
}

class GraphConfigurationTest : public ::testing::Test {
protected:
    GraphConfigurationTest() {
        // As start-up sets them.
        dialog.m_graphControl =
            u"<graphcontrol debuggraph=\"1\" log=\"1\" denysourcefilters=\"0\" />";
        dialog.m_soundDeviceConfigurations[0] =
            u"<audio wasapi=\"default\" DirectSound=\"{00000000-0000-0000-0000-000000000000}\" />";
    }

    CVideoSourcePlace Device(const WCHAR* moniker) const {
        CVideoSourcePlace settings;
        settings.type = SOURCE_KIND_CAPTURE_DEVICE;
        settings.item = moniker;
        return settings;
    }
    CVideoSourcePlace File(const WCHAR* text) const {
        CVideoSourcePlace settings;
        settings.type = SOURCE_KIND_MEDIA_FILE;
        settings.item = text;
        return settings;
    }

    // The document for the settings, or the failure.
    HRESULT Build(const CVideoSourcePlace& settings, DWORD flags, CString& configuration) {
        return BuildGraphConfiguration(settings, configuration, dialog, flags, kEventWindow,
                                       kEventMessage, kInstance);
    }
    std::string Canonical(const CVideoSourcePlace& settings, DWORD flags = 0) {
        CString configuration;
        EXPECT_EQ(Build(settings, flags, configuration), S_OK);
        return CanonicalXml(configuration.str());
    }
    // The values at `paths` of the document for the settings; "<none>" for a missing one.
    std::vector<std::string> Values(const CVideoSourcePlace& settings, DWORD flags,
                                    const std::vector<const WCHAR*>& paths) {
        CString configuration;
        EXPECT_EQ(Build(settings, flags, configuration), S_OK);
        CJXXMLParser2 document;
        EXPECT_EQ(document.LoadXml(configuration.GetString()), S_OK);
        std::vector<std::string> values;
        for (const WCHAR* path : paths) {
            values.push_back(Utf16ToUtf8(document.GetValueString(path, u"<none>").str()));
        }
        return values;
    }
    // The ids of the effects of `stream`, in order.
    std::vector<std::string> Effects(const CVideoSourcePlace& settings, DWORD flags,
                                     const char* stream) {
        CString configuration;
        EXPECT_EQ(Build(settings, flags, configuration), S_OK);
        const std::string canonical = CanonicalXml(configuration.str());
        const std::size_t start = canonical.find(std::string("<") + stream);
        const std::size_t end = canonical.find(std::string("</") + stream);
        std::vector<std::string> ids;
        for (std::size_t at = canonical.find(" id=\"", start); at < end;
             at = canonical.find(" id=\"", at + 1)) {
            ids.push_back(canonical.substr(at + 5, canonical.find('"', at + 5) - at - 5));
        }
        return ids;
    }

    // The known capture filters the configuration consults live among the globals.
    GlobalObjectsScope globals;
    SourceGraphStage stage;
    CSettings dialog;
};

TEST_F(GraphConfigurationTest, AMediaFileDropsItsOptionsAndRendersNothingExtra) {
    EXPECT_EQ(Canonical(File(u"C:\\a.mp4*opts")), Golden("file.xml"));
}

TEST_F(GraphConfigurationTest, ACameraIsALiveSourceOfItsMoniker) {
    EXPECT_EQ(Canonical(Device(kCamera)), Golden("camera.xml"));
}

TEST_F(GraphConfigurationTest, ACardWithDecodersIsDecodedByThem) {
    CatalogueBuilder().Device(Demultiplexer()).Install();
    EXPECT_EQ(Canonical(Device(kHdPvr), kGraphFlagDx11Render), Golden("card_decoders_dx11r.xml"));
}

TEST_F(GraphConfigurationTest, BackgroundRemovalLinksItsEffectToTheRenderer) {
    CVideoSourcePlace settings = Device(kCamera);
    settings.key_smartcamenable = 3;
    settings.StreamDelay = 5000000;
    settings.FrametimeLimit = 333333;
    settings.LiveClockSync = 1;
    EXPECT_EQ(Canonical(settings), Golden("background_removal.xml"));
}

TEST_F(GraphConfigurationTest, StreamAddressesGetTheirTransportAndTimeOut) {
    struct Case {
        const WCHAR* item;
        DWORD flags;
        const char* file;
        const char* dshowWasapi;
    };
    const Case cases[] = {
        {u"rtsp://h/s", 0, "rtsp://h/s\\\\rtsp_transport:tcp&stimeout:3000000*0", "1"},
        {u"rtsp://h/s\\\\rtsp_transport:udp*gone", 0,
         "rtsp://h/s\\\\rtsp_transport:udp&stimeout:3000000*0", "1"},
        {u"RTSP://h/s\\\\stimeout:5&x:1", 0, "RTSP://h/s\\\\stimeout:5&x:1&rtsp_transport:tcp*0",
         "1"},
        {u"rtsp://h/s\\\\a:1&rtsp_transport:udp&stimeout:1", 0,
         "rtsp://h/s\\\\a:1&rtsp_transport:udp&stimeout:1*0", "1"},
        // The address wins over a transition's own audio.
        {u"rtsp://h/s", kGraphFlagTransitionMedia,
         "rtsp://h/s\\\\rtsp_transport:tcp&stimeout:3000000*0", "1"},
        {u"http://h/clip.mp4", kGraphFlagTransitionMedia, "http://h/clip.mp4*0", "0"},
        {u"http://h/clip.mp4", 0, "http://h/clip.mp4*0", "<none>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            Values(File(c.item), c.flags,
                   {u"source\\videofile", u"source\\audiofile", u"target\\audio\\DShowWasapi"}),
            (std::vector<std::string>{c.file, c.file, c.dshowWasapi}))
            << Utf16ToUtf8(c.item);
    }
}

TEST_F(GraphConfigurationTest, FilesChooseTheirRendererAndReader) {
    struct Case {
        const char* name;
        const WCHAR* item;
        DWORD flags;
        std::vector<std::string> values;  // rendprior, extreader, capturelatency
    };
    const std::u16string gif = stage.MediaFile("moving.gif", [] {
        const std::vector<BYTE> gifBytes = picture_test_files::EncodeGif(
            2, 2, {0, 1, 1, 0}, {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}}, -1);
        return std::string(gifBytes.begin(), gifBytes.end());
    }());
    const Case cases[] = {
        {"plain", u"C:\\a.mp4", 0, {"VMR9R:NULL", "0", "<none>"}},
        {"external reader", u"C:\\a.mp4", kGraphFlagExternalReader, {"VMR9R:NULL", "1", "<none>"}},
        {"evr", u"C:\\a.mp4", kGraphFlagEvr, {"EVR9R:VMR9R:NULL", "0", "<none>"}},
        {"evr and an animated picture", gif.c_str(), kGraphFlagEvr, {"VMR9R", "0", "<none>"}},
        {"dx11r", u"C:\\a.mp4", kGraphFlagDx11Render, {"DX11R:NULL", "0", "<none>"}},
        {"dx11s", u"C:\\a.mp4", kGraphFlagDx11Sources, {"DX11S:NULL", "0", "<none>"}},
        {"network video source", u"oslndi:studio (cam 1)", 0, {"DX11S", "0", "100"}},
        {"not that prefix in another case", u"OSLNDI:x", 0, {"VMR9R:NULL", "0", "<none>"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Values(File(c.item), c.flags,
                         {u"target\\video\\rendprior", u"source\\extreader",
                          u"audiostream\\capturelatency"}),
                  c.values)
            << c.name;
    }
    dialog.m_experimental.zorvicter = 3;
    EXPECT_EQ(Values(File(u"C:\\a.mp4"), 0, {u"source\\intsplitter"}),
              std::vector<std::string>{"3"});
}

TEST_F(GraphConfigurationTest, DevicesTakeTheirSoundFromTheirAudioText) {
    struct Case {
        const char* name;
        const WCHAR* item;
        const WCHAR* itemaudio;
        DWORD flags;
        std::vector<std::string> values;  // videodev, audioclsid, audiodev, audioint, timeshift,
                                          // audioformat
    };
    const std::string camera = Utf16ToUtf8(kCamera);
    const Case cases[] = {
        {"its own sound", kCamera, u"", 0, {camera, "<none>", "<none>", "1", "<none>", "<none>"}},
        {"no sound", kCamera, u"none", 0, {camera, "<none>", "<none>", "0", "<none>", "<none>"}},
        {"a sound device named None",
         kCamera,
         u"None",
         0,
         {camera, "", "None", "0", "2000000", "<none>"}},
        {"a sound filter by class",
         kCamera,
         u"clsid:{AAA22F7E-5AA0-49D9-8C8D-B52B1AA92EB7}:Line in",
         0,
         {camera, "{AAA22F7E-5AA0-49D9-8C8D-B52B1AA92EB7}", "Line in", "0", "2000000", "<none>"}},
        {"the device used for its sound only",
         kCamera,
         u"",
         kGraphFlagAudioDevice,
         {"<none>", "", camera, "1", "2000000", "<none>"}},
        {"a known filter's companion",
         u"@device:sw:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\{44a8b5c7-13b6-4211-bd40-"
         u"35b629d9e6df}",
         u"",
         0,
         {"@device:sw:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\{44a8b5c7-13b6-4211-bd40-"
          "35b629d9e6df}",
          "{AAA22F7E-5AA0-49D9-8C8D-B52B1AA92EB7}", "<none>", "1", "<none>", "1"}},
    };
    for (const Case& c : cases) {
        CVideoSourcePlace settings = Device(c.item);
        settings.itemaudio = c.itemaudio;
        EXPECT_EQ(Values(settings, c.flags,
                         {u"source\\videodev", u"source\\audioclsid", u"source\\audiodev",
                          u"source\\audioint", u"audiostream\\timeshift", u"source\\audioformat"}),
                  c.values)
            << c.name;
    }
}

TEST_F(GraphConfigurationTest, CaptureCardsGetTheirOwnMarksAndChains) {
    struct Case {
        const char* name;
        const WCHAR* item;
        DWORD flags;
        bool decoders;
        std::vector<std::string> values;  // specialtune, forcestream, rendprior, nodec, extcopy,
                                          // trydirect, timeshift
        std::vector<std::string> chain;
    };
    const std::vector<std::string> plainChain{"JXStreamCorr0", "JXStreamCorr"};
    const Case cases[] = {
        {"a card without the decoders is unrecognised",
         kHdPvr,
         0,
         false,
         {"", "<none>", "VMR9R", "<none>", "1", "2", "0"},
         plainChain},
        {"the USB 1b80 card forces its stream all the same",
         kRoxio,
         0,
         false,
         {"", "1", "VMR9R", "<none>", "1", "2", "0"},
         plainChain},
        {"the card with its decoders",
         kRoxio,
         0,
         true,
         {"Roxio GameCAP HD PRO", "1", "VMR9R", "1", "0", "2", "0"},
         {"VDec"}},
        {"hardware capture renders a decoded card with the EVR",
         kHdPvr,
         kGraphFlagEvrHardwareCapture,
         true,
         {"Hauppauge HD PVR", "<none>", "EVR9R:VMR9R", "1", "0", "2", "0"},
         {"VDec"}},
        {"the HD PVR 60 drops the EVR",
         kHdPvr60,
         kGraphFlagEvr | kGraphFlagEvrHardwareCapture,
         true,
         {"Hauppauge HD PVR 60", "<none>", "VMR9R", "1", "0", "2", "0"},
         {"VDec"}},
        {"unless it is allowed",
         kHdPvr60,
         kGraphFlagEvr | kGraphFlagEvrHardwareCapture | kGraphFlagAllowEvrForHdPvr,
         true,
         {"Hauppauge HD PVR 60", "<none>", "EVR9R:VMR9R", "1", "0", "2", "0"},
         {"VDec"}},
        {"stream delay alone",
         kStreamDelayOnly,
         0,
         true,
         {"", "<none>", "VMR9R", "1", "0", "2", "1500000"},
         {"JXStreamDelay"}},
        {"a card of direct copies",
         u"@device:pnp:\\\\?\\pci#ven_1af2&dev_a001&subsys_a0011af2#4&2#{65e8773d}",
         0,
         true,
         {"", "<none>", "VMR9R", "<none>", "1", "0", "0"},
         plainChain},
        {"which the Direct3D 11 surfaces leave alone",
         u"@device:pnp:\\\\?\\pci#ven_1af2&dev_a001&subsys_a0011af2#4&2#{65e8773d}",
         kGraphFlagDx11Sources,
         true,
         {"", "<none>", "DX11S", "<none>", "1", "2", "0"},
         plainChain},
    };
    for (const Case& c : cases) {
        if (c.decoders) {
            CatalogueBuilder().Device(Demultiplexer()).Install();
        } else {
            CatalogueBuilder().Install();
        }
        const CVideoSourcePlace settings = Device(c.item);
        EXPECT_EQ(
            Values(settings, c.flags,
                   {u"source\\specialtune", u"source\\forcestream", u"target\\video\\rendprior",
                    u"videostream\\nodec", u"target\\video\\extcopy", u"target\\video\\trydirect",
                    u"videostream\\timeshift"}),
            c.values)
            << c.name;
        EXPECT_EQ(Effects(settings, c.flags, "videostream"), c.chain) << c.name;
    }
}

TEST_F(GraphConfigurationTest, TheChainFollowsTheDelayAndFrameRateSettings) {
    struct Case {
        INT64 streamDelay;
        INT reduceDelay;
        INT64 frameTimeLimit;
        INT clockSync;
        std::vector<std::string> chain;
    };
    const Case cases[] = {
        {0, 0, 0, 0, {"JXStreamCorr0", "JXStreamCorr"}},
        {0, 1, 0, 0, {"JXStreamCorr0", "JXStreamCorr", "ZorvicDelayReduce"}},
        {5,
         1,
         0,
         0,
         {"JXStreamCorr0", "JXYV12Encoder", "JXStreamDelay", "JXYV12Decoder", "JXStreamCorr"}},
        {0, 0, 333333, 1, {"JXStreamCorr0", "JXFrameRateConv", "JXStreamCorr", "JXClockSync"}},
    };
    for (const Case& c : cases) {
        CVideoSourcePlace settings = Device(kCamera);
        settings.StreamDelay = c.streamDelay;
        settings.ReduceDelay = c.reduceDelay;
        settings.FrametimeLimit = c.frameTimeLimit;
        settings.LiveClockSync = c.clockSync;
        EXPECT_EQ(Effects(settings, 0, "videostream"), c.chain);
        // Files take the same chain but never synchronise a clock.
        settings.type = SOURCE_KIND_MEDIA_FILE;
        std::vector<std::string> fileChain = c.chain;
        std::erase(fileChain, "JXClockSync");
        EXPECT_EQ(Effects(settings, 0, "videostream"), fileChain);
    }
    CVideoSourcePlace synced = Device(kCamera);
    synced.LiveClockSync = 2;
    EXPECT_EQ(Values(synced, 0, {u"target\\video\\extsync"}), std::vector<std::string>{"1"});
}

TEST_F(GraphConfigurationTest, SmartCameraModesAddTheirEffectOrSource) {
    CVideoSourcePlace settings = Device(kCamera);
    settings.key_smartcamenable = 1;
    EXPECT_EQ(Effects(settings, 0, "videostream"),
              (std::vector<std::string>{"JXStreamCorr0", "JXStreamCorr", "TriDefSmartCam"}));
    EXPECT_EQ(Values(settings, 0, {u"target\\video\\extcopy"}), std::vector<std::string>{"0"});

    // Without the depth camera's filter mode 2 is no mode; with it the filter is the source.
    settings.key_smartcamenable = 2;
    EXPECT_EQ(Values(settings, 0, {u"source\\videoclsid", u"source\\videodev"}),
              (std::vector<std::string>{"", Utf16ToUtf8(kCamera)}));
    CatalogueBuilder().Device(GreenScreenFilterFor(kCamera)).Install();
    EXPECT_EQ(
        Values(settings, 0, {u"source\\videoclsid", u"source\\videodev"}),
        (std::vector<std::string>{"{4D8A1B18-1868-4893-9692-8ABBB161649D}", Utf16ToUtf8(kCamera)}));
    settings.key_smartcamenable = 9;
    EXPECT_EQ(Effects(settings, 0, "videostream"),
              (std::vector<std::string>{"JXStreamCorr0", "JXStreamCorr"}));
}

TEST_F(GraphConfigurationTest, DeckLinkDevicesAreFoundAnewAndMayGoThroughTheirSource) {
    const std::u16string stored = u"@device:pnp:\\\\?\\decklink#avstream#1{OLD}\\video";
    const std::u16string listed = u"@device:pnp:\\\\?\\DeckLink#AVStream#1{NEW}\\video";
    CatalogueBuilder().Camera(listed, u"DeckLink").Install();
    CVideoSourcePlace settings = Device(stored.c_str());
    EXPECT_EQ(Values(settings, 0, {u"source\\videoclsid", u"source\\videodev"}),
              (std::vector<std::string>{"", Utf16ToUtf8(listed)}));
    settings.LiveSrcMode = 1;
    EXPECT_EQ(
        Values(settings, 0, {u"source\\videoclsid", u"source\\videodev"}),
        (std::vector<std::string>{"{BD82B5E2-D4B5-4DD2-ACDF-3925A4A517E6}", Utf16ToUtf8(listed)}));
}

TEST_F(GraphConfigurationTest, ADeviceClassMustBeOneTheSystemOrTheProgramNames) {
    // A software filter the system lists, known by its class.
    DeviceEntry listed;
    listed.category = CLSID_VideoInputDeviceCategory;
    listed.displayName =
        u"@device:sw:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\{12345678-1234-1234-1234-"
        u"123456789ABC}";
    listed.properties = {{u"FriendlyName", std::nullopt, u"Listed"}};
    CatalogueBuilder().Device(listed).Install();
    struct Case {
        const WCHAR* item;
        HRESULT result;
    };
    const Case cases[] = {
        {u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}:HD60", S_OK},
        {u"clsid:{39f50f4c-99e1-464a-b6f9-d605b4fb5918}", S_OK},
        {u"clsid:{12345678-1234-1234-1234-123456789ABC}:Listed", S_OK},
        {u"clsid:{AAA22F7E-5AA0-49D9-8C8D-B52B1AA92EB7}:x", S_OK},  // a known companion
        {u"clsid:{0BADBADB-0000-0000-0000-000000000001}:x", E_INVALIDARG},
        // The class table may hold the media engine's own classes: not a source.
        {u"clsid:{57EEEA50-B1CA-4356-BAAC-545AB10340F4}:x", E_INVALIDARG},
        {u"clsid:calc.exe", E_INVALIDARG},
        {u"clsid:", E_INVALIDARG},
    };
    for (const Case& c : cases) {
        CString configuration = u"kept";
        EXPECT_EQ(Build(Device(c.item), 0, configuration), c.result) << Utf16ToUtf8(c.item);
        if (FAILED(c.result)) {
            EXPECT_EQ(configuration, u"kept");
        }
        CVideoSourcePlace sound = Device(kCamera);
        sound.itemaudio = c.item;
        EXPECT_EQ(Build(sound, 0, configuration), c.result) << Utf16ToUtf8(c.item);
    }
    EXPECT_EQ(Values(Device(u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}:HD60:x"), 0,
                     {u"source\\videoclsid", u"source\\videodev"}),
              (std::vector<std::string>{"{39F50F4C-99E1-464A-B6F9-D605B4FB5918}", "HD60:x"}));
}

TEST_F(GraphConfigurationTest, TheGameCaptureCardIsAskedForItsTransportStreamWhenWanted) {
    DeviceEntry card;
    card.category = CLSID_VideoInputDeviceCategory;
    card.displayName =
        u"@device:sw:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\{39F50F4C-99E1-464A-B6F9-"
        u"D605B4FB5918}";
    card.filterClass = kElgatoCaptureFilterClass;
    card.createdByClass = true;
    for (const char16_t* id : {u"0", u"1", u"2"}) {
        haldor::devices::PinEntry pin;
        pin.id = id;
        card.pins.push_back(pin);
    }
    const CVideoSourcePlace settings = Device(u"clsid:{39F50F4C-99E1-464A-B6F9-D605B4FB5918}:HD60");
    const std::vector<const WCHAR*> paths{u"source\\specialtune", u"source\\forcestream"};
    CatalogueBuilder().Device(card).Device(Demultiplexer()).Install();
    EXPECT_EQ(Values(settings, 0, paths), (std::vector<std::string>{"", "<none>"}));
    EXPECT_EQ(Values(settings, kGraphFlagElgatoTransportStream, paths),
              (std::vector<std::string>{"Elgato Game Capture HD60", "1"}));
    // Without the decoders the card is not recognised, and forces nothing.
    CatalogueBuilder().Device(card).Install();
    EXPECT_EQ(Values(settings, kGraphFlagElgatoTransportStream, paths),
              (std::vector<std::string>{"", "<none>"}));
}

TEST_F(GraphConfigurationTest, TheSoundGoesToTheChosenDeviceOrTheAudioEngine) {
    dialog.m_soundDeviceConfigurations[1] = u"<audio wasapi=\"one\"/>";
    struct Case {
        INT sounddev;
        DWORD audioEngine;
        const char* wasapi;
    };
    const Case cases[] = {{0, 0, "default"}, {1, 0, "one"},    {2, 0, "default"},
                          {3, 0, "default"}, {1, 2, "custom"}, {1, 1, "one"}};
    for (const Case& c : cases) {
        dialog.m_experimental.audioengine = c.audioEngine;
        CVideoSourcePlace settings = File(u"C:\\a.mp4");
        settings.sounddev = c.sounddev;
        EXPECT_EQ(Values(settings, 0, {u"target\\audio\\wasapi", u"target\\audio\\NullRenderer"}),
                  (std::vector<std::string>{c.wasapi, "1"}))
            << c.sounddev << " " << c.audioEngine;
    }
    // Without a sound-device text the target still has its audio element.
    dialog.m_soundDeviceConfigurations = {};
    dialog.m_experimental.audioengine = 0;
    EXPECT_EQ(
        Values(File(u"C:\\a.mp4"), 0, {u"target\\audio\\NullRenderer", u"target\\audio\\wasapi"}),
        (std::vector<std::string>{"1", "<none>"}));
}

TEST_F(GraphConfigurationTest, WithoutAWindowTheGraphRaisesNoEvents) {
    CString configuration;
    ASSERT_EQ(BuildGraphConfiguration(File(u"C:\\a.mp4"), configuration, dialog, 0, nullptr,
                                      kEventMessage, kInstance),
              S_OK);
    CJXXMLParser2 document;
    ASSERT_EQ(document.LoadXml(configuration.GetString()), S_OK);
    EXPECT_EQ(document.GetValueString(u"params\\event\\enable", u""), u"0");
    EXPECT_EQ(document.GetValueString(u"params\\event\\window", u"<none>"), u"<none>");
}

// A settings text goes in as the elements it parses to, never as text around which the
// document is built: one that is not well-formed, or that is not the element it stands for,
// fails every build and leaves the result as it was.
TEST_F(GraphConfigurationTest, SettingsTextsCannotReshapeTheDocument) {
    struct Case {
        const char* name;
        CString CSettings::*text;
        const WCHAR* value;
        DWORD flags;
    };
    const Case cases[] = {
        {"graph control not well-formed", &CSettings::m_graphControl, u"<graphcontrol", 0},
        {"graph control with a source of its own", &CSettings::m_graphControl,
         u"<graphcontrol/><source type=\"live\" videodev=\"x\"/>", 0},
        {"graph control as another element", &CSettings::m_graphControl,
         u"<source type=\"live\" videoclsid=\"{0BADBADB-0000-0000-0000-000000000001}\"/>", 0},
        {"renderer configuration closing the video", &CSettings::m_rendererConfiguration,
         u"</video></target><connect out=\"a\" in=\"b\"/><target><video>", 0},
        {"renderer formats not well-formed", &CSettings::m_dx11rRendererFormats, u"<format",
         kGraphFlagDx11Render},
        {"surface formats closing their element", &CSettings::m_dx11sRendererFormats,
         u"</nodecode><effect id=\"x\" "
         u"clsid=\"{0BADBADB-0000-0000-0000-000000000001}\"/><nodecode>",
         kGraphFlagDx11Sources},
    };
    for (const Case& c : cases) {
        const CString kept = dialog.*c.text;
        dialog.*c.text = c.value;
        for (const CVideoSourcePlace& source : {File(u"C:\\a.mp4"), Device(kCamera)}) {
            CString configuration = u"kept";
            EXPECT_EQ(Build(source, c.flags, configuration), E_INVALIDARG) << c.name;
            EXPECT_EQ(configuration, u"kept") << c.name;
        }
        dialog.*c.text = kept;
    }
    dialog.m_soundDeviceConfigurations[0] = u"<audio wasapi=\"x\"/></target><source/>";
    CString configuration;
    EXPECT_EQ(Build(File(u"C:\\a.mp4"), 0, configuration), E_INVALIDARG);
    // Well-formed texts keep their elements where they belong.
    dialog.m_soundDeviceConfigurations[0] = u"<audio wasapi=\"x\"/>";
    dialog.m_rendererConfiguration = u"<surface count=\"2\"/><mixer on=\"1\"/>";
    EXPECT_EQ(Values(File(u"C:\\a.mp4"), 0,
                     {u"target\\video\\surface\\count", u"target\\video\\mixer\\on",
                      u"target\\audio\\wasapi"}),
              (std::vector<std::string>{"2", "1", "x"}));
}

TEST_F(GraphConfigurationTest, LargeSettingsTextsAreBuiltInOnePass) {
    std::u16string formats;
    for (int i = 0; i < 20000; ++i) {
        formats += u"<format subtype=\"{43594448-0000-0010-8000-00AA00389B71}\"/>";
    }
    dialog.m_dx11rRendererFormats = formats;
    CVideoSourcePlace settings = File((u"C:\\" + std::u16string(100000, u'a') + u".mp4").c_str());
    CString configuration;
    ASSERT_EQ(Build(settings, kGraphFlagDx11Render, configuration), S_OK);
    CJXXMLParser2 document;
    ASSERT_EQ(document.LoadXml(configuration.GetString()), S_OK);
    EXPECT_EQ(document.GetValueString(u"source\\videofile", u"").GetLength(), 3 + 100000 + 4 + 2);
}

// Every document built here is one the media-graph engine loads and builds.
TEST_F(GraphConfigurationTest, TheEngineBuildsTheDocuments) {
    CatalogueBuilder()
        .Camera(kCamera, u"Camera")
        .VideoFormat(MEDIASUBTYPE_YUY2, 640, 480, 333333)
        .Device(Demultiplexer())
        .Install();
    const std::u16string clip = stage.MediaFile("clip.mp4");
    std::vector<CVideoSourcePlace> sources{File(clip.c_str()), Device(kCamera)};
    CVideoSourcePlace busy = Device(kCamera);
    busy.StreamDelay = 5000000;
    busy.FrametimeLimit = 333333;
    busy.ReduceDelay = 1;
    busy.LiveClockSync = 1;
    busy.key_smartcamenable = 3;
    sources.push_back(busy);
    for (const CVideoSourcePlace& source : sources) {
        CString configuration;
        ASSERT_EQ(Build(source, 0, configuration), S_OK);
        ComPtr<IJXMediaGraph> graph;
        ASSERT_EQ(CoCreateInstance(CLSID_JXMediaGraph, nullptr, CLSCTX_ALL, uuidof<IJXMediaGraph>(),
                                   reinterpret_cast<void**>(graph.GetAddressOf())),
                  S_OK);
        ComPtr<IUnknown> allocator(graph.Get());  // any object stands for the allocator here
        ASSERT_EQ(graph->AttachObject(u"Render:VMR9Allocator", 0, allocator.Get()), S_OK);
        EXPECT_EQ(graph->Build(configuration.GetString()), S_OK)
            << Utf16ToUtf8(configuration.str());
        graph->AttachObject(u"Render:VMR9Allocator", 0, nullptr);
    }
}

}  // namespace
