// The appliers that bring a source's delay, frame-rate, format, device and sound settings to its
// running graph, or have the source rebuilt when the graph lacks what a setting needs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engines/mediagraph/media_graph_testing.h"
#include "platform/com/com_object.h"
#include "platform/dshow/capture_card_interfaces.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/media_subtypes.h"
#include "platform/files/standard_error_testing.h"
#include "sources/effect_parts.h"
#include "sources/live_device_appliers.h"
#include "sources/source_audio_appliers.h"
#include "sources/source_render_test_support.h"

namespace source_appliers_test {

using media_graph_testing::MediaGraphHooks;

constexpr char16_t kCamera[] = u"@device:pnp:cam";
// A capture box whose stream delay is all its graph has.
constexpr char16_t kSmallBufferBox[] =
    u"@device:pnp:\\\\?\\usb#vid_07ca&pid_1510&mi_00#5&1#{65e8773d}\\global";

class SourceAppliersTest : public SourceOnRenderEngineTest {
protected:
    void SetUp() override {
        SourceOnRenderEngineTest::SetUp();
        for (const char16_t* device : {kCamera, kSmallBufferBox}) {
            catalogue.Camera(device, u"Camera").VideoFormat(MEDIASUBTYPE_YUY2, 640, 480, 333333);
        }
        catalogue.Install();
        // Shown by an item, so that a rebuild request starts the source again.
        source->shownUsers = 1;
    }

    void TearDown() override {
        source->Unload();
        // A rebuilt device source shares its device's entry.
        dialog.m_preloadedSources.clear();
        SourceOnRenderEngineTest::TearDown();
    }

    // The source of `kind` and `text` with an engine object and graph of its own.
    void CreateAs(int kind, const std::u16string& text) {
        source->type = kind;
        source->item = CString(text);
        ASSERT_EQ(source->CreateEngineObject(kind, source->item, nullptr), S_OK);
        ASSERT_TRUE(source->graphObject);
    }

    // The effect's settings in the source's graph; none when the graph lacks the effect.
    ComPtr<IJXEffectSettings> Effect(const WCHAR* id) const {
        ComPtr<IJXEffectSettings> settings;
        if (const ComPtr<IUnknown> part = FindEffectPart(*source->graphObject.Get(), id)) {
            EXPECT_EQ(QueryEffect(*part.Get(), settings), S_OK);
        }
        return settings;
    }

    static std::string Setting(IJXEffectSettings* effect, const WCHAR* name) {
        BSTR text = nullptr;
        std::string value = "<none>";
        if (effect != nullptr && SUCCEEDED(effect->GetText(name, &text))) {
            value = Narrow(CString(text, static_cast<int>(SysStringLen(text))));
        }
        SysFreeString(text);
        return value;
    }

    // The texts the graph was set since the journal was cleared, as "path=value".
    std::vector<std::string> TextsSet() const {
        std::vector<std::string> texts;
        for (const JournalEntry& entry :
             MediaGraphHooks::Of(source->graphObject.Get())->Journal().EntriesOf("SetText")) {
            texts.push_back(entry.arguments);
        }
        return texts;
    }
    void ClearJournal() const { MediaGraphHooks::Of(source->graphObject.Get())->Journal().Clear(); }

    haldor::devices::testing::CatalogueBuilder catalogue;
};

TEST_F(SourceAppliersTest, AStreamDelayTheGraphLacksRebuildsIt) {
    CreateAs(SOURCE_KIND_CAPTURE_DEVICE, kCamera);
    EXPECT_FALSE(Effect(u"JXStreamDelay"));
    const ComPtr<IJXMediaGraph> before = source->graphObject;

    source->StreamDelay = 5000000;
    EXPECT_EQ(source->ApplyStreamDelay(), S_OK);
    ASSERT_NE(source->graphObject, before);
    const ComPtr<IJXEffectSettings> delay = Effect(u"JXStreamDelay");
    ASSERT_TRUE(delay);
    EXPECT_EQ(Setting(delay.Get(), u"enable"), "1");
    EXPECT_EQ(Setting(delay.Get(), u"delay"), "5000000");
    EXPECT_EQ(Setting(delay.Get(), u"buflimit"), "10000000");

    // Switching delay reduction on while a delay runs changes nothing.
    const ComPtr<IJXMediaGraph> delayed = source->graphObject;
    source->ReduceDelay = 1;
    EXPECT_EQ(source->ApplyStreamDelay(), S_OK);
    EXPECT_EQ(source->graphObject, delayed);
    // A new delay is set in place.
    source->StreamDelay = 2000000;
    EXPECT_EQ(source->ApplyStreamDelay(), S_OK);
    EXPECT_EQ(source->graphObject, delayed);
    EXPECT_EQ(Setting(Effect(u"JXStreamDelay").Get(), u"delay"), "2000000");
}

// Two sources of one device share its graph. The second wants a stream delay the shared graph
// was not built with: reusing the graph asks no rebuild, which would build the same graph again
// and ask again without end.
TEST_F(SourceAppliersTest, ReusingASharedDeviceGraphAsksNoRebuild) {
    source->type = SOURCE_KIND_CAPTURE_DEVICE;
    source->item = kCamera;
    ASSERT_EQ(source->Create(), S_OK);
    ASSERT_EQ(dialog.m_preloadedSources.size(), 1u);
    const ComPtr<IJXMediaGraph> shared = source->graphObject;
    ASSERT_TRUE(shared);

    ComPtr<CVideoSource> second;
    ASSERT_EQ(CreateVideoSource(second), S_OK);
    second->owner = &dialog;
    second->shownUsers = 1;
    second->type = SOURCE_KIND_CAPTURE_DEVICE;
    second->item = kCamera;
    second->StreamDelay = 5000000;
    EXPECT_EQ(second->Create(), S_OK);
    EXPECT_EQ(second->graphObject, shared);
    EXPECT_EQ(dialog.m_preloadedSources.size(), 1u);
    // The hold ends with the creation: later changes of the setting rebuild again.
    EXPECT_EQ(second->rebuildRequestsHeld, 0);
    second->Unload();
}

// A second source of a device that only holds it hidden (in low power) takes the shared graph
// without stopping it while the first source shows it; alone it stops it.
TEST_F(SourceAppliersTest, AHiddenSourceOfASharedDeviceLeavesItRunningWhileAnotherShowsIt) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* shownItem = AddItem(*scene, kCamera, SOURCE_KIND_CAPTURE_DEVICE);
    CVideoItem* hiddenItem = AddItem(*scene, kCamera, SOURCE_KIND_CAPTURE_DEVICE);
    CVideoSource& shown = *shownItem->source;
    CVideoSource& hidden = *hiddenItem->source;
    shown.shownUsers = 1;
    ASSERT_EQ(shown.Create(), S_OK);
    ASSERT_EQ(shown.sharedState, 1);
    hidden.LowPower = 1;
    ASSERT_EQ(hidden.Create(), S_OK);
    ASSERT_EQ(hidden.graphObject, shown.graphObject);
    BSTR state = nullptr;
    ASSERT_EQ(hidden.graphObject->GetText(u"state\\state", &state), S_OK);
    EXPECT_EQ(std::u16string_view(state), u"running");
    SysFreeString(state);

    shown.shownUsers = 0;
    hidden.ApplyRunState();
    ASSERT_EQ(hidden.graphObject->GetText(u"state\\state", &state), S_OK);
    EXPECT_EQ(std::u16string_view(state), u"stopped") << "no source shows the device";
    SysFreeString(state);
    hidden.Unload();
    shown.Unload();
    dialog.m_preloadedSources.clear();
}

TEST_F(SourceAppliersTest, ABoxWhoseDelayIsAllItHasIsNeverRebuiltAndBuffersLess) {
    source->StreamDelay = 3000000;
    CreateAs(SOURCE_KIND_CAPTURE_DEVICE, kSmallBufferBox);
    const ComPtr<IJXMediaGraph> built = source->graphObject;
    EXPECT_EQ(Setting(Effect(u"JXStreamDelay").Get(), u"buflimit"), "1000000");

    source->StreamDelay = 0;
    source->ReduceDelay = 1;
    EXPECT_EQ(source->ApplyStreamDelay(), S_OK);
    EXPECT_EQ(source->graphObject, built);
    EXPECT_EQ(Setting(Effect(u"JXStreamDelay").Get(), u"enable"), "0");
}

TEST_F(SourceAppliersTest, StreamDelayConcernsDevicesOnlyAndNeedsAGraph) {
    EXPECT_EQ(source->ApplyStreamDelay(), S_OK);  // not a device
    source->type = SOURCE_KIND_CAPTURE_DEVICE;
    EXPECT_EQ(source->ApplyStreamDelay(), S_FALSE);
    EXPECT_EQ(source->ApplyFrameRateConversion(), S_FALSE);
}

TEST_F(SourceAppliersTest, AFrameTimeLimitIsSetInPlaceAndRebuildsWhenSwitchedOff) {
    source->FrametimeLimit = 400000;
    CreateAs(SOURCE_KIND_CAPTURE_DEVICE, kCamera);
    const ComPtr<IJXMediaGraph> built = source->graphObject;
    ASSERT_TRUE(Effect(u"JXFrameRateConv"));

    source->FrametimeLimit = 333333;
    EXPECT_EQ(source->ApplyFrameRateConversion(), S_OK);
    EXPECT_EQ(source->graphObject, built);
    const ComPtr<IJXEffectSettings> converter = Effect(u"JXFrameRateConv");
    EXPECT_EQ(Setting(converter.Get(), u"enabled"), "1");
    EXPECT_EQ(Setting(converter.Get(), u"frametime"), "333333");
    EXPECT_EQ(Setting(converter.Get(), u"frametimemode"), "1");

    source->FrametimeLimit = 0;
    EXPECT_EQ(source->ApplyFrameRateConversion(), S_OK);
    EXPECT_NE(source->graphObject, built);
    EXPECT_FALSE(Effect(u"JXFrameRateConv"));
}

TEST_F(SourceAppliersTest, TheStreamCorrectionLearnsWhetherTheDeviceStreamIsClean) {
    // A camera whose capture pin delivers uncompressed pictures downstream.
    haldor::devices::DeviceEntry camera;
    camera.category = CLSID_VideoInputDeviceCategory;
    camera.displayName = u"@device:pnp:connected";
    haldor::devices::PinEntry pin = haldor::devices::CapturePin();
    pin.connected = true;
    catalogue.Device(camera).Pin(pin).VideoFormat(MEDIASUBTYPE_YUY2, 640, 480, 333333).Install();
    CreateAs(SOURCE_KIND_CAPTURE_DEVICE, u"@device:pnp:connected");
    ComPtr<IJXFilterProp> correction;
    const ComPtr<IUnknown> part = FindEffectPart(*source->graphObject.Get(), u"JXStreamCorr0");
    ASSERT_TRUE(part);
    ASSERT_EQ(QueryEffect(*part.Get(), correction), S_OK);
    ASSERT_EQ(correction->SetFlags(0), S_OK);
    std::string log;
    {
        standard_error_testing::StandardErrorCapture capture;
        EXPECT_EQ(ApplyLiveSourceTweaks(*source, source->graphObject.Get()), S_OK);
        log = capture.Captured();
    }
    ULONGLONG flags = 0;
    ASSERT_EQ(correction->GetFlags(&flags), S_OK);
    // An uncompressed camera without a separate sound part, not interleaved.
    EXPECT_EQ(flags, 0x200000u);
    EXPECT_NE(log.find("cleanTS"), std::string::npos) << log;

    EXPECT_EQ(ApplyLiveSourceTweaks(*source, nullptr), S_OK);
}

TEST_F(SourceAppliersTest, ADeviceWithASeparateSoundPartIsChecked) {
    catalogue.Microphone(u"@device:cm:mic", u"Microphone").AudioFormat(2, 48000, 16).Install();
    source->itemaudio = u"@device:cm:mic";
    CreateAs(SOURCE_KIND_CAPTURE_DEVICE, kCamera);
    ComPtr<IUnknown> sound;
    ASSERT_EQ(source->graphObject->FindPart(u"Live:AudioSource", 0, sound.GetAddressOf()), S_OK);
    ComPtr<IJXFilterProp> correction;
    ASSERT_EQ(QueryEffect(*FindEffectPart(*source->graphObject.Get(), u"JXStreamCorr0").Get(),
                          correction),
              S_OK);
    ASSERT_EQ(correction->SetFlags(0), S_OK);
    {
        standard_error_testing::StandardErrorCapture capture;
        ApplyLiveSourceTweaks(*source, source->graphObject.Get());
        EXPECT_NE(capture.Captured().find("checkTS"), std::string::npos);
    }
    ULONGLONG flags = 0;
    ASSERT_EQ(correction->GetFlags(&flags), S_OK);
    EXPECT_EQ(flags, 0x400000u);
}

// The depth camera's green-screen filter, as far as the applier talks to it.
class FakeGreenScreenFilter : public ComObject<IGreenScreenFilterSettings> {
public:
    HRESULT GetSegmentation(LONG* value) override {
        *value = segmentation;
        return S_OK;
    }
    HRESULT SetSegmentation(LONG value) override {
        segmentation = value;
        return S_OK;
    }
    LONG segmentation = -1;
};

TEST_F(SourceAppliersTest, TheGreenScreenGetsTheLastSegmentationValue) {
    struct Row {
        const char16_t* configuration;
        LONG segmentation;
    };
    const Row rows[] = {
        {u"a:1&s:5&s:7", 7}, {u"a:1&b:2", 0}, {u"", 0}, {u"s", 0}, {u"s:3&s", 0}, {u"s:4:5", 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(CString(row.configuration)));
        ComPtr<FakeGreenScreenFilter> filter(new FakeGreenScreenFilter);
        CVideoSourcePlace settings;
        settings.key_rssmartcamconfig = row.configuration;
        EXPECT_EQ(
            ApplyDeviceProperties(settings, static_cast<IGreenScreenFilterSettings*>(filter.Get())),
            S_OK);
        EXPECT_EQ(filter->segmentation, row.segmentation);
    }
    CVideoSourcePlace settings;
    EXPECT_EQ(ApplyDeviceProperties(settings, nullptr), E_POINTER);
    CreateAs(SOURCE_KIND_CAPTURE_DEVICE, kCamera);
    // An ordinary camera is no such filter.
    EXPECT_EQ(source->ApplyDeviceProperties(), S_FALSE);
}

TEST_F(SourceAppliersTest, TheCaptureFormatIsKeptInTheCameraRecord) {
    CreateAs(SOURCE_KIND_CAPTURE_DEVICE, kCamera);
    // Without a record nothing is kept.
    EXPECT_EQ(source->SaveCaptureFormat(), S_OK);
    CVideoPlaceGlobalCam& camera = dialog.presentation.global.cameras[source->BuildObjectId()];
    ASSERT_EQ(source->SaveCaptureFormat(), S_OK);
    EXPECT_EQ(camera.videosubtype, MEDIASUBTYPE_YUY2);
    EXPECT_EQ(camera.width, 640);
    EXPECT_EQ(camera.height, 480);
    EXPECT_EQ(camera.frametime, 333333);
    EXPECT_EQ(camera.videointerlaceflags, 0u);

    source->Unload();
    EXPECT_EQ(source->SaveCaptureFormat(), E_UNEXPECTED);
    EXPECT_EQ(source->SaveDeviceSettings(), E_UNEXPECTED);
}

// ---- Sound ----

TEST_F(SourceAppliersTest, AudioDelayAndGainReachTheirEffects) {
    CreateAs(SOURCE_KIND_MEDIA_FILE, stage.MediaFile("clip.mp4"));
    struct Row {
        INT64 delay;
        const char* delayText;
        const char* enableText;
    };
    for (const Row& row : {Row{-5, "0", "0"}, Row{0, "0", "0"}, Row{1200000, "1200000", "1"}}) {
        source->AudioDelay = row.delay;
        EXPECT_EQ(source->ApplyAudioDelay(), S_OK);
        const ComPtr<IJXEffectSettings> delay = Effect(u"JXAudioDelay");
        EXPECT_EQ(Setting(delay.Get(), u"delay"), row.delayText) << row.delay;
        EXPECT_EQ(Setting(delay.Get(), u"enable"), row.enableText) << row.delay;
    }

    source->AudioGainEnable = 0;
    source->AudioGain = 150;
    source->AudioGainLatency = 20;
    EXPECT_EQ(source->ApplyAudioGain(), S_OK);
    const ComPtr<IJXEffectSettings> gain = Effect(u"JXAudioGain");
    EXPECT_EQ(Setting(gain.Get(), u"enable"), "0");
    EXPECT_EQ(Setting(gain.Get(), u"gain"), "150");
    EXPECT_EQ(Setting(gain.Get(), u"latency"), "20");

    source->Unload();
    EXPECT_EQ(source->ApplyAudioDelay(), S_FALSE);
    EXPECT_EQ(source->ApplyAudioGain(), S_FALSE);
}

TEST_F(SourceAppliersTest, TheChosenSoundDeviceBecomesTheGraphsAudioTarget) {
    auto& texts = dialog.m_settings.m_soundDeviceConfigurations;
    texts[0] =
        u"<audio wasapi=\"default\" DirectSound=\"{00000000-0000-0000-0000-000000000000}\"/>";
    texts[2] = u"<audio WaveOut=\"2\"/>";
    CreateAs(SOURCE_KIND_MEDIA_FILE, stage.MediaFile("clip.mp4"));
    const std::vector<std::string> fromDefault = {
        "target\\audio\\wasapi=default",
        "target\\audio\\DirectSound={00000000-0000-0000-0000-000000000000}"};
    struct Row {
        const char* what;
        INT sounddev;
        std::vector<std::string> texts;
    };
    const std::vector<Row> rows = {
        {"the default", 0, fromDefault},
        {"an empty alternative falls back to the default", 1, fromDefault},
        {"no such alternative", 3, fromDefault},
        {"only what the text names", 2, {"target\\audio\\WaveOut=2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        source->sounddev = row.sounddev;
        ClearJournal();
        EXPECT_EQ(BuildAudioTarget(*source, source->graphObject.Get(), dialog.m_settings), S_OK);
        EXPECT_EQ(TextsSet(), row.texts);
    }

    texts[1] = u"<audio wasapi=";
    source->sounddev = 1;
    ClearJournal();
    EXPECT_EQ(BuildAudioTarget(*source, source->graphObject.Get(), dialog.m_settings), S_OK);
    EXPECT_TRUE(TextsSet().empty());
    EXPECT_EQ(BuildAudioTarget(*source, nullptr, dialog.m_settings), E_POINTER);
}

TEST_F(SourceAppliersTest, TheAudioEngineKeepsTheCustomTargetWhenTheDeviceChanges) {
    dialog.m_settings.m_soundDeviceConfigurations[0] = u"<audio wasapi=\"{speakers}\"/>";
    CreateAs(SOURCE_KIND_MEDIA_FILE, stage.MediaFile("clip.mp4"));
    ClearJournal();
    EXPECT_EQ(source->ApplyAudioRenderer(), S_OK);
    EXPECT_EQ(TextsSet(), std::vector<std::string>{"target\\audio\\wasapi={speakers}"});
    EXPECT_EQ(Value(u"audio\\wasapi"), "{speakers}");

    dialog.m_settings.m_experimental.audioengine = 2;
    ClearJournal();
    EXPECT_EQ(source->ApplyAudioRenderer(), S_OK);
    EXPECT_EQ(TextsSet(), std::vector<std::string>{"target\\audio\\wasapi=custom"});
}

TEST_F(SourceAppliersTest, ADeviceTextWithoutAnEndpointLeavesTheRenderObjectAlone) {
    dialog.m_settings.m_soundDeviceConfigurations[0] = u"<audio wasapi=\"{speakers}\"/>";
    dialog.m_settings.m_soundDeviceConfigurations[1] = u"<audio WaveOut=\"1\"/>";
    CreateAs(SOURCE_KIND_MEDIA_FILE, stage.MediaFile("clip.mp4"));
    ASSERT_EQ(source->ApplyAudioRenderer(), S_OK);
    source->sounddev = 1;
    EXPECT_EQ(source->ApplyAudioRenderer(), S_OK);
    EXPECT_EQ(Value(u"audio\\wasapi"), "{speakers}");
}

}  // namespace source_appliers_test
