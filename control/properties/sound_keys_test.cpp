// The microphone, speaker, sound processing and sound device keys of the audio group, on the
// audio engine and the noise-suppression probe of the stand-ins.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "control/properties/key_handler_test_support.h"
#include "control/properties/sound_keys.h"
#include "dialogs/props_dlg.h"
#include "engines/audio/audio_engine_testing.h"
#include "engines/companions/companions.h"
#include "engines/companions/companions_testing.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "items/video_item.h"
#include "platform/com/com_testing.h"
#include "platform/text/number_parse.h"
#include "platform/ui/ui_test_support.h"
#include "records/object_id.h"
#include "scenes/scene_config.h"
#include "sources/video_source.h"

namespace {

constexpr KeyGroupHandler kAudioGroup = DispatchAudioKeys;

class SoundKeysTest : public haldor::ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(RegisterAudioEngineClasses()));
        ASSERT_TRUE(SUCCEEDED(RegisterCompanionClasses()));
        companions_testing::ResetCompanions();
        dialog.emplace();
        ASSERT_EQ(CoCreateInstance(CLSID_ZorvicAudioEngine, nullptr, CLSCTX_ALL,
                                   uuidof<IZorvicAudioEngine>(),
                                   reinterpret_cast<void**>(dialog->m_audioEngine.GetAddressOf())),
                  S_OK);
        hooks.emplace(*audio_engine_testing::AudioEngineHooks::Of(dialog->m_audioEngine.Get()));
    }
    void TearDown() override {
        hooks.reset();
        dialog->m_hWnd = nullptr;
        dialog->m_views.clear();
        dialog.reset();
        if (panelParent != nullptr) {
            DestroyWindow(panelParent);
        }
        companions_testing::ResetCompanions();
        com_testing::ResetComClassTable();
        haldor::ui::testing::PumpUntilIdle();
    }

    HRESULT Write(const CString& key, const CString& value, UINT level = kTrustFull) {
        return WriteKey(kAudioGroup, *dialog, key, value, level);
    }
    CString Read(const CString& key, UINT level = kTrustFull) {
        CString value;
        const HRESULT hr = ReadKey(kAudioGroup, *dialog, key, value, level);
        if (FAILED(hr)) {
            value.Format(u"failed 0x%08X", static_cast<unsigned>(hr));
        }
        return value;
    }

    // A view of the dialog whose scene panel has its windows.
    CPropsDlg& AddViewWithPanel() {
        RegisterPropsDialogTemplate();
        panelParent = haldor::ui::testing::CreateRecordingWindow();
        std::unique_ptr<CHaldorView> view;
        EXPECT_EQ(CreateHaldorView(view), S_OK);
        view->Bind(&*dialog, 0);
        EXPECT_TRUE(view->m_scenePanel->Create(kPropsDlgTemplate, CWnd::FromHandle(panelParent)));
        view->m_windowsCreated = 1;
        dialog->m_views.push_back(std::move(view));
        return *dialog->m_views.back()->m_scenePanel;
    }
    static CString ObjectDescription(const WCHAR* source, const WCHAR* tag) {
        CString text;
        text.Format(
            u"<object source=\"%s\" tag=\"%s\"><effect id=\"volume\" name=\"volume\" "
            u"config=\"volume:1.000000&amp;enable:1\" /></object>",
            source, tag);
        return text;
    }

    std::optional<CHaldorDlg> dialog;
    std::optional<audio_engine_testing::AudioEngineHooks> hooks;
    HWND panelParent = nullptr;
};

TEST_F(SoundKeysTest, TheMicrophoneFormatReadsTheWordEmptyThenWhatIsStored) {
    struct Case {
        DWORD rate;
        DWORD channels;
        const char16_t* read;
    };
    const Case cases[] = {
        {0, 0, u"empty"},
        {48000, 0, u"empty,48000"},
        {48000, 1, u"empty,48000,1"},
        {0, 2, u"empty"},
    };
    for (const Case& c : cases) {
        dialog->m_settings.m_microphoneDevice = {c.rate, c.channels};
        EXPECT_EQ(Read(u"microphonedev"), CString(c.read));
    }
}

TEST_F(SoundKeysTest, TheMicrophoneFormatGoesToTheEngineAsFloatSamples) {
    struct Case {
        const char16_t* written;
        WORD channels;
        DWORD rate;
        WORD blockAlign;
        DWORD bytesPerSecond;
    };
    const Case cases[] = {
        {u"any device", 2, 44100, 8, 352800}, {u"mic,48000,1", 1, 48000, 4, 192000},
        {u"mic,44100", 1, 44100, 4, 176400},  // the channel count stays
        {u"mic,0,0", 2, 44100, 8, 352800},    {u"mic,22050,6,ignored", 6, 22050, 24, 529200},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Write(u"microphonedev", c.written), S_OK);
        const WAVEFORMATEX format = hooks->Format();
        EXPECT_EQ(format.wFormatTag, 3);
        EXPECT_EQ(format.wBitsPerSample, 32);
        EXPECT_EQ(format.nChannels, c.channels);
        EXPECT_EQ(format.nSamplesPerSec, c.rate);
        EXPECT_EQ(format.nBlockAlign, c.blockAlign);
        EXPECT_EQ(format.nAvgBytesPerSec, c.bytesPerSecond);
        EXPECT_EQ(format.cbSize, 0);
    }
}

TEST_F(SoundKeysTest, TheCaptureLatencyIsKeptWithin100And1000Milliseconds) {
    struct Case {
        const char16_t* written;
        const char16_t* read;
        const char16_t* options;
    };
    const Case cases[] = {
        {u"0", u"100", u"<Buffer Repeat=\"1000000\" Cache=\"300000\" />"},
        {u"50", u"100", u"<Buffer Repeat=\"1000000\" Cache=\"300000\" />"},
        {u"200,<Buffer Repeat=\"5\" />", u"200", u"<Buffer Repeat=\"5\" />"},
        {u"300,", u"300", u"<Buffer Repeat=\"5\" />"},
        {u"5000", u"1000", u"<Buffer Repeat=\"5\" />"},
        {u"-7", u"100", u"<Buffer Repeat=\"5\" />"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Write(u"microphonedevcaplatency", c.written), S_OK);
        const CString read = Read(u"microphonedevcaplatency");
        EXPECT_EQ(read, CString(c.read));
        EXPECT_EQ(hooks->CaptureLatency(), ParseLong(read.str(), 10) * 10000LL);
        EXPECT_EQ(hooks->CaptureLatencyOptions(), std::u16string(c.options));
    }
}

TEST_F(SoundKeysTest, EachKeyNeedsItsLevel) {
    struct Case {
        const char16_t* key;
        UINT readLevel;
        UINT writeLevel;
    };
    const Case cases[] = {
        {u"microphonedev", kTrustFull, kTrustFull},
        {u"microphonedevcaplatency", kTrustFull, kTrustFull},
        {u"microphonedev2", kTrustLowest, kTrustBrowser},
        {u"microphonevol", kTrustFull, kTrustFull},
        {u"speakersvol", kTrustFull, kTrustFull},
        {u"microphonegain", kTrustLowest, kTrustBrowser},
        {u"sounddsp", kTrustFull, kTrustFull},
        {u"sound_dspsox", kTrustFull, kTrustFull},
        {u"sound_dspsoxenable", kTrustFull, kTrustFull},
        {u"sound_ns", kTrustFull, kTrustFull},
        {u"sound_nsenable", kTrustFull, kTrustFull},
        {u"sound_nsrtxvoicesupported", kTrustLowest, kTrustFull},
        {u"sound_activeapptrack", kTrustFull, kTrustFull},
        {u"sounddev:1", kTrustLowest, kTrustFull},
        {u"soundmon", kTrustLowest, kTrustFull},
        {u"capturemic", kTrustFull, kTrustFull},
        {u"capturespk", kTrustFull, kTrustFull},
        {u"micvolrange", kTrustFull, kTrustFull},
        {u"spkvolrange", kTrustFull, kTrustFull},
        {u"showaudbtn", kTrustFull, kTrustFull},
        {u"audbtnspkdup", kTrustFull, kTrustFull},
    };
    for (const Case& c : cases) {
        const CString key(c.key);
        SCOPED_TRACE(std::string(key.str().begin(), key.str().end()));
        CString value;
        EXPECT_NE(ReadKey(kAudioGroup, *dialog, key, value, c.readLevel), E_ACCESSDENIED);
        EXPECT_NE(WriteKey(kAudioGroup, *dialog, key, u"1", c.writeLevel), E_ACCESSDENIED);
        if (c.readLevel != kTrustLowest) {
            EXPECT_EQ(ReadKey(kAudioGroup, *dialog, key, value, c.readLevel - 1), E_ACCESSDENIED);
        }
        EXPECT_EQ(WriteKey(kAudioGroup, *dialog, key, u"1", c.writeLevel - 1), E_ACCESSDENIED);
    }
}

TEST_F(SoundKeysTest, AProcessingTextIsStoredForItsEffect) {
    ASSERT_EQ(Write(u"microphonegain", u"<configuration gain=\"2\" />", kTrustBrowser), S_OK);
    EXPECT_EQ(Read(u"microphonegain", kTrustLowest), CString(u"<configuration gain=\"2\" />"));
    for (const char16_t* key : {u"sounddsp", u"sound_dspsox", u"sound_ns"}) {
        ASSERT_EQ(Write(key, u"<configuration level=\"1\" />"), S_OK);
        EXPECT_EQ(Read(key), CString(u"<configuration level=\"1\" />"));
    }
    EXPECT_EQ(dialog->m_settings.m_noiseSuppressionConfiguration,
              CString(u"<configuration level=\"1\" />"));
    for (const char16_t* key :
         {u"sound_dspsoxenable", u"sound_nsenable", u"sound_activeapptrack"}) {
        ASSERT_EQ(Write(key, u"7"), S_OK);
        EXPECT_EQ(Read(key), CString(u"1"));
        ASSERT_EQ(Write(key, u"0"), S_OK);
        EXPECT_EQ(Read(key), CString(u"0"));
    }
    EXPECT_EQ(Read(u"sound_other"), CString(u"failed 0x80004001"));
    EXPECT_EQ(Write(u"sound_other", u"1"), E_NOTIMPL);
}

TEST_F(SoundKeysTest, TheNoiseSuppressionProbeAnswersAsAnUnsignedNumber) {
    companions_testing::SetNoiseSuppressionSupport(S_OK);
    EXPECT_EQ(Read(u"sound_nsrtxvoicesupported", kTrustLowest), CString(u"0"));
    companions_testing::SetNoiseSuppressionSupport(E_FAIL);
    EXPECT_EQ(Read(u"sound_nsrtxvoicesupported", kTrustLowest), CString(u"2147500037"));
    EXPECT_EQ(Write(u"sound_nsrtxvoicesupported", u"0"), E_NOTIMPL);
    com_testing::ResetComClassTable();
    ASSERT_TRUE(SUCCEEDED(RegisterAudioEngineClasses()));
    CString expected;
    expected.Format(u"%u", static_cast<unsigned>(REGDB_E_CLASSNOTREG));
    EXPECT_EQ(Read(u"sound_nsrtxvoicesupported", kTrustLowest), expected);
}

TEST_F(SoundKeysTest, SoundDevicesZeroToTwoAndTheMonitorAreStored) {
    ASSERT_EQ(Write(u"sounddev", u"<device id=\"a\" />"), S_OK);
    ASSERT_EQ(Write(u"sounddev:2", u"<device id=\"c\" />"), S_OK);
    EXPECT_EQ(Read(u"sounddev", kTrustLowest), CString(u"<device id=\"a\" />"));
    EXPECT_EQ(Read(u"sounddev:0", kTrustLowest), CString(u"<device id=\"a\" />"));
    EXPECT_EQ(Read(u"sounddev:2", kTrustLowest), CString(u"<device id=\"c\" />"));
    for (const char16_t* key : {u"sounddev:3", u"sounddev:-1"}) {
        EXPECT_EQ(Read(key, kTrustLowest), CString(u"failed 0x80070057"));
        EXPECT_EQ(Write(key, u"x"), E_INVALIDARG);
    }
    // No monitor device: no monitor graph to build.
    EXPECT_EQ(Write(u"soundmon", u""), S_OK);
    EXPECT_EQ(Read(u"soundmon", kTrustLowest), CString());
}

// With the sound update switch on, a new sound device reaches the preloaded graph of a capture
// device no scene uses: its sound goes to the new device's endpoint.
TEST_F(SoundKeysTest, ANewSoundDeviceReachesThePreloadedGraphOfAnUnusedCamera) {
    ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
    ComPtr<CVideoPlaceConfig> scene;
    ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
    dialog->presentation.placements.push_back(scene);
    ComPtr<CVideoItem> item;
    ASSERT_EQ(CreateVideoItem(item), S_OK);
    scene->items.push_back(item);
    item->SetSceneConfig(scene.Get());
    item->source->SetSourceText(u"cam", SOURCE_KIND_CAPTURE_DEVICE);
    PreloadedSourceEntry& entry = dialog->m_preloadedSources[item->source->BuildObjectId()];
    entry.sharingKind = kCaptureDeviceSharingKind;
    entry.graph = NewMediaGraph();
    const auto wasapiTargets = [&entry] {
        std::vector<std::string> targets;
        for (const auto& call : media_graph_testing::MediaGraphHooks::Of(entry.graph.Get())
                                    ->Journal()
                                    .EntriesOf("SetText")) {
            if (call.arguments.starts_with("target\\audio\\wasapi=")) {
                targets.push_back(call.arguments);
            }
        }
        return targets;
    };
    dialog->m_hWnd = reinterpret_cast<HWND>(1);

    ASSERT_EQ(Write(u"sounddev", u"<device wasapi=\"{first}\" />"), S_OK);
    EXPECT_TRUE(wasapiTargets().empty()) << "the update switch is off";
    dialog->m_settings.m_experimental.sndupdate = 1;
    ASSERT_EQ(Write(u"sounddev", u"<device wasapi=\"{second}\" />"), S_OK);
    EXPECT_EQ(wasapiTargets(), std::vector<std::string>{"target\\audio\\wasapi={second}"});
    ASSERT_EQ(Write(u"sounddev", u"<device wasapi=\"{second}\" />"), S_OK);
    EXPECT_EQ(wasapiTargets().size(), 1u) << "the same text again changes nothing";

    dialog->m_preloadedSources.clear();
    scene->items.clear();
    dialog->presentation.placements.clear();
}

TEST_F(SoundKeysTest, VolumeRangesReachAtLeast100AndTopEveryPanelsSlider) {
    CPropsDlg& panel = AddViewWithPanel();
    struct Case {
        const char16_t* key;
        CSliderVol& slider;
    };
    for (const Case& c :
         {Case{u"micvolrange", panel.m_micVolume}, Case{u"spkvolrange", panel.m_speakerVolume}}) {
        c.slider.SetRange(0, 200, FALSE);
        c.slider.SetPos(140);
        EXPECT_EQ(Write(c.key, u"50"), S_OK);
        EXPECT_EQ(Read(c.key), CString(u"100"));
        EXPECT_EQ(c.slider.GetPos(), 100);
        EXPECT_EQ(Write(c.key, u"150"), S_OK);
        EXPECT_EQ(Read(c.key), CString(u"150"));
        EXPECT_EQ(c.slider.GetPos(), 140);
    }
}

TEST_F(SoundKeysTest, VolumesAndSwitchesReachTheSettingsTheMixAndThePanels) {
    CPropsDlg& panel = AddViewWithPanel();
    panel.m_micVolume.SetRange(0, 200, FALSE);
    dialog->m_settings.m_audioInputMixDevices.devices = {{u"default:1", 1.0, 1},
                                                         {u"default", 1.0, 1}};
    ASSERT_EQ(Write(u"audiodev:0", ObjectDescription(u"default:1", u"microphone")), S_OK);
    ASSERT_EQ(Write(u"audiodev:1", ObjectDescription(u"default", u"speakers")), S_OK);

    ASSERT_EQ(Write(u"microphonevol", u"40"), S_OK);
    ASSERT_EQ(Write(u"capturespk", u"0"), S_OK);
    EXPECT_EQ(Read(u"microphonevol"), CString(u"40"));
    EXPECT_EQ(Read(u"capturespk"), CString(u"0"));
    EXPECT_EQ(Read(u"audiodevprop:0:effect:volume\\config"), CString(u"volume:0.400000&enable:1"));
    EXPECT_EQ(Read(u"audiodevprop:1:effect:volume\\config"), CString(u"volume:1.000000&enable:0"));
    const std::vector<CJXAudioInputMixDev>& devices =
        dialog->m_settings.m_audioInputMixDevices.devices;
    EXPECT_EQ(devices[0].level, 0.4);
    EXPECT_EQ(devices[1].enable, 0);
    EXPECT_EQ(panel.m_micVolume.GetPos(), 40);
    EXPECT_EQ(panel.m_speakerButton.GetCheckState(), 0);

    // A volume below nothing is silence.
    ASSERT_EQ(Write(u"speakersvol", u"-20"), S_OK);
    EXPECT_EQ(Read(u"speakersvol"), CString(u"0"));
}

TEST_F(SoundKeysTest, ThePagesInputMixListNeedsFullTrustToChangeTheDevices) {
    dialog->m_settings.m_audioInputMixDevices.devices = {{u"default:1", 1.0, 1}};
    const CString sameDevice =
        u"<devices><dev id=\"default:1\" level=\"0.5\" enable=\"0\"/></devices>";
    const CString otherDevice =
        u"<devices><dev id=\"{endpoint}\" level=\"1\" enable=\"1\"/></devices>";
    EXPECT_EQ(Write(u"microphonedev2", otherDevice, kTrustBrowser), E_INVALIDARG);
    EXPECT_EQ(dialog->m_settings.m_audioInputMixDevices.devices[0].id, CString(u"default:1"));
    ASSERT_EQ(Write(u"microphonedev2", sameDevice, kTrustBrowser), S_OK);
    EXPECT_EQ(dialog->m_settings.m_audioInputMixDevices.devices[0].level, 0.5);
    ASSERT_EQ(Write(u"microphonedev2", otherDevice), S_OK);
    EXPECT_EQ(dialog->m_settings.m_audioInputMixDevices.devices[0].id, CString(u"{endpoint}"));
    for (const char16_t* broken : {u"not xml", u"<other/>"}) {
        EXPECT_EQ(Write(u"microphonedev2", broken), E_INVALIDARG);
    }
    EXPECT_EQ(dialog->m_settings.m_audioInputMixDevices.devices.size(), 1u);
}

TEST_F(SoundKeysTest, TheInputMixDevicesReadAsADevicesDocument) {
    dialog->m_settings.m_audioInputMixDevices.devices.emplace_back(u"default:1", 0.5, 1);
    const CString text = Read(u"microphonedev2", kTrustLowest);
    EXPECT_EQ(text.Find(u"<devices><dev id=\"default:1\" level=\"5.000000000e-01\" enable=\"1\""),
              0)
        << std::string(text.str().begin(), text.str().end());
}

TEST_F(SoundKeysTest, TheSpeakersDuplicateTakesTheSpeakersLevelAndSwitch) {
    std::vector<CJXAudioInputMixDev>& devices = dialog->m_settings.m_audioInputMixDevices.devices;
    devices = {{u"default:1", 0.9, 1}, {u"default", 0.3, 0}, {u"custom", 1.0, 1}};
    dialog->m_settings.m_audioButtons = 2;
    EXPECT_EQ(Write(u"audbtnspkdup", u"0"), S_OK);
    EXPECT_EQ(devices[2].level, 1.0);
    EXPECT_EQ(Write(u"audbtnspkdup", u"1"), S_OK);
    EXPECT_EQ(Read(u"audbtnspkdup"), CString(u"1"));
    EXPECT_EQ(devices[2].level, 0.3);
    EXPECT_EQ(devices[2].enable, 0);
    // Without a device after the speakers nothing is copied.
    dialog->m_settings.m_audioButtons = 3;
    devices[1].level = 0.7;
    EXPECT_EQ(Write(u"audbtnspkdup", u"1"), S_OK);
    EXPECT_EQ(devices[2].level, 0.3);
}

TEST_F(SoundKeysTest, TheAudioButtonsShowOnTheFirstPanel) {
    EXPECT_EQ(Read(u"showaudbtn"), CString(u"0"));  // no view
    RegisterPropsDialogTemplate();
    const HWND parent = haldor::ui::testing::CreateRecordingWindow();
    std::unique_ptr<CHaldorView> view;
    ASSERT_EQ(CreateHaldorView(view), S_OK);
    view->Bind(&*dialog, 0);
    view->m_layoutMode = 0;  // a new view's mode 1 lays the panel out without its volume controls
    ASSERT_TRUE(view->m_scenePanel->Create(kPropsDlgTemplate, CWnd::FromHandle(parent)));
    dialog->m_views.push_back(std::move(view));
    EXPECT_EQ(Read(u"showaudbtn"), CString(u"2"));
    ASSERT_EQ(Write(u"showaudbtn", u"0"), S_OK);
    EXPECT_EQ(Read(u"showaudbtn"), CString(u"0"));
    EXPECT_EQ(dialog->m_settings.m_audioButtons, 2u);
    ASSERT_EQ(Write(u"showaudbtn", u"3"), S_OK);
    EXPECT_EQ(Read(u"showaudbtn"), CString(u"3"));
    dialog->m_views.clear();
    DestroyWindow(parent);
}

TEST(SoundDeviceSourcesTest, EverySceneIsWalkedAndEachSourceTakenOnce) {
    CHaldorDlg dialog;
    CVideoPlacementXML& presentation = dialog.presentation;
    const auto scene = [] {
        ComPtr<CVideoPlaceConfig> made;
        EXPECT_EQ(CreateVideoPlaceConfig(made), S_OK);
        return made;
    };
    const auto item = [](CVideoPlaceConfig& in) {
        ComPtr<CVideoItem> made;
        EXPECT_EQ(CreateVideoItem(made), S_OK);
        in.items.push_back(made);
        return made;
    };
    presentation.placements = {scene(), scene()};
    presentation.internalScenes[u"c"] = scene();
    presentation.nestedScenes.push_back(scene());
    const ComPtr<CVideoItem> first = item(*presentation.placements.front());
    const ComPtr<CVideoItem> sharing = item(*presentation.placements.back());
    sharing->source = first->source;
    const ComPtr<CVideoItem> second = item(*presentation.placements.back());
    const ComPtr<CVideoItem> internal = item(*presentation.internalScenes[u"c"]);
    const ComPtr<CVideoItem> nested = item(*presentation.nestedScenes.front());
    const std::vector<ComPtr<CVideoSource>> sources = SourcesOfEveryScene(presentation);
    const std::vector<CVideoSource*> expected{first->source.Get(), second->source.Get(),
                                              internal->source.Get(), nested->source.Get()};
    ASSERT_EQ(sources.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sources[i].Get(), expected[i]) << i;
    }
    presentation.placements.clear();
    presentation.internalScenes.clear();
    presentation.nestedScenes.clear();
}

}  // namespace
