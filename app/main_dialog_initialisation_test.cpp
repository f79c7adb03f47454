// The dialog's initialisation on the stand-ins: the audio engine's set-up, the default audio
// devices, the menu command ids, the timers, failures and the teardown that follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/haldor_dialog_templates.h"
#include "app/keyboard_hook.h"
#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "app/microphone_mix_format.h"
#include "app/preview_dlg.h"
#include "common/globals/global_objects.h"
#include "control/automation/haldor_events_proxy.h"
#include "control/automation/haldor_proxy.h"
#include "control/automation/recording_event_sink_test_support.h"
#include "devices/audio_engine_sources_mix.h"
#include "devices/audio_system_link.h"
#include "devices/video_source_audio_system.h"
#include "dialogs/props_dlg.h"
#include "engines/audio/audio_engine_testing.h"
#include "engines/browser/browser_component.h"
#include "engines/browser/browser_component_testing.h"
#include "engines/companions/companions.h"
#include "engines/companions/companions_testing.h"
#include "engines/engine_support/media_clip_test_support.h"
#include "engines/engine_support/sound_analysis_test_support.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "engines/render/render_engine_testing.h"
#include "htmlui/control_html_dlg.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/files/file_test_support.h"
#include "platform/mfc/dialog_template.h"
#include "platform/module/executable_folder.h"
#include "platform/module/modules_testing.h"
#include "platform/ui/menus.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/timers.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_position.h"
#include "scenes/video_dlg.h"
#include "scenes/video_thread.h"
#include "sources/video_source.h"

namespace {

using audio_engine_testing::AudioEngineHooks;
using haldor::ManualClock;

// The dialog as start-up makes it, noting the timer messages its window receives. With
// `initialiseOnly` its OnInitDialog runs InitializeDialog alone, notes its result and which
// timers exist then, and keeps the window, so that a failing step can be looked at.
class ProbeDialog : public CHaldorDlg {
public:
    ProbeDialog(DWORD optionWord, HRESULT* result)
        : CHaldorDlg(nullptr, nullptr, optionWord, nullptr, result, nullptr) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER) {
            ++timerCounts[static_cast<UINT_PTR>(wParam)];
        }
        if (message == main_dialog_message::kMeterEvent) {
            meterMessageCodes.push_back(lParam);
        }
        return CHaldorDlg::WindowProc(message, wParam, lParam);
    }

    BOOL OnInitDialog() override {
        if (!initialiseOnly) {
            return CHaldorDlg::OnInitDialog();
        }
        CDialog::OnInitDialog();
        initialisation = InitializeDialog();
        for (const TimerPeriod& timer : kTimers) {
            if (::KillTimer(m_hWnd, timer.id)) {
                timersRunning.push_back(timer.id);
            }
        }
        return TRUE;
    }

    void EndDialog(int result) override {
        endedWith = result;
        CHaldorDlg::EndDialog(result);
    }

    bool initialiseOnly = false;
    int endedWith = 0;
    HRESULT initialisation = E_PENDING;
    std::vector<UINT_PTR> timersRunning;
    std::map<UINT_PTR, int> timerCounts;
    std::vector<LPARAM> meterMessageCodes;
};

class InitialisationTest : public MainDialogTest {
protected:
    void SetUp() override {
        MainDialogTest::SetUp();
        haldor::ui::testing::PumpUntilIdle();
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ASSERT_TRUE(SUCCEEDED(RegisterAudioEngineClasses()));
        ASSERT_TRUE(SUCCEEDED(RegisterCompanionClasses()));
        RegisterPreviewDialogTemplates();
        RegisterHaldorDialogTemplates();
        companions_testing::Journal().Clear();
    }

    void TearDown() override {
        dialog.reset();
        haldor::ui::testing::PumpUntilIdle();
        RegisterPreviewDialogTemplates();
        MainDialogTest::TearDown();
    }

    // Constructs the dialog; `prepare` changes it before its window is made.
    template <class Prepare>
    void Start(bool initialiseOnly, Prepare prepare, DWORD optionWord = kInitialOptionWord) {
        result = kUntouched;
        dialog = std::make_unique<ProbeDialog>(optionWord, &result);
        ASSERT_EQ(result, kUntouched);
        dialog->initialiseOnly = initialiseOnly;
        prepare(*dialog);
        created = dialog->Create(kMainDialogTemplate, nullptr);
    }
    void Start(bool initialiseOnly = false) {
        Start(initialiseOnly, [](ProbeDialog&) {});
    }

    AudioEngineHooks AudioHooks() {
        std::optional<AudioEngineHooks> hooks = AudioEngineHooks::Of(dialog->m_audioEngine.Get());
        EXPECT_TRUE(hooks.has_value());
        return *hooks;
    }

    void WriteDataFile(const std::string& text) {
        const std::filesystem::path folder = folder_.path() / "Haldor";
        std::filesystem::create_directories(folder);
        haldor::files::testing::ScratchFolder::Write(folder / "HaldorData.xml", text);
    }

    // The foreground hook map is the process's.
    GlobalObjectsScope globals_;
    ManualClock clock{10000};
    std::unique_ptr<ProbeDialog> dialog;
    BOOL created = FALSE;
};

// The engine's own calls (not its objects'), as "operation(arguments)".
std::vector<std::string> EngineCallsOf(const std::vector<JournalEntry>& entries) {
    std::vector<std::string> calls;
    for (const JournalEntry& entry : entries) {
        if (entry.object.empty()) {
            calls.push_back(entry.operation + "(" + entry.arguments + ")");
        }
    }
    return calls;
}

TEST_F(InitialisationTest, SetsUpTheAudioEngineInOrderOnTheRenderClock) {
    Start(false, [](ProbeDialog& d) { d.m_settings.m_microphoneCaptureLatency = 250; });
    ASSERT_TRUE(created);
    AudioEngineHooks hooks = AudioHooks();
    std::vector<std::string> calls = EngineCallsOf(hooks.Journal().Entries());
    ASSERT_GE(calls.size(), 5u);
    calls.resize(5);
    EXPECT_EQ(calls[0], "SetNotificationWindow(window,1053,0)");
    EXPECT_EQ(calls[1], "AttachObject(clock,0,object)");
    EXPECT_EQ(calls[2].rfind("SetFormat(", 0), 0u);
    EXPECT_EQ(calls[3],
              "SetCaptureLatency(2500000,<Buffer Repeat=\"1000000\" Cache=\"300000\" />)");
    EXPECT_EQ(calls[4], "Switch(1)");
    EXPECT_EQ(hooks.NamedObject(u"clock").Get(),
              static_cast<IUnknown*>(dialog->m_videoThread->m_clock.Get()));
    EXPECT_EQ(hooks.CaptureLatency(), 250 * 10000);
    EXPECT_TRUE(hooks.WorkerRunning());
}

TEST_F(InitialisationTest, TheMixFormatFollowsTheMicrophoneDevice) {
    struct Case {
        DWORD rate;
        DWORD channels;
        WORD expectedChannels;
        DWORD expectedRate;
        WORD expectedAlign;
        DWORD expectedBytesPerSecond;
    };
    const Case cases[] = {
        {0, 0, 2, 44100, 8, 352800},
        {48000, 1, 1, 48000, 4, 192000},
        {0, 6, 6, 44100, 24, 1058400},
    };
    for (const Case& c : cases) {
        Start(false, [&](ProbeDialog& d) {
            d.m_settings.m_microphoneDevice = {c.rate, c.channels};
        });
        ASSERT_TRUE(created);
        const WAVEFORMATEX format = AudioHooks().Format();
        EXPECT_EQ(format.wFormatTag, 3);
        EXPECT_EQ(format.wBitsPerSample, 32);
        EXPECT_EQ(format.nChannels, c.expectedChannels) << c.rate << "/" << c.channels;
        EXPECT_EQ(format.nSamplesPerSec, c.expectedRate);
        EXPECT_EQ(format.nBlockAlign, c.expectedAlign);
        EXPECT_EQ(format.nAvgBytesPerSec, c.expectedBytesPerSecond);
        EXPECT_EQ(format.cbSize, 0);
        dialog.reset();
    }
}

TEST_F(InitialisationTest, WritesTheMicrophoneAndTheSpeakersUnlessTheEngineMixesThem) {
    struct Case {
        BOOL captureSpeakers;
        DWORD audioEngineSwitch;
        bool speakersWritten;
    };
    const Case cases[] = {{1, 0, true}, {0, 0, true}, {0, 0x01, true}, {1, 0x02, false}};
    for (const Case& c : cases) {
        Start(false, [&](ProbeDialog& d) {
            d.m_settings.m_microphoneVolume = 50;
            d.m_settings.m_speakersVolume = 125;
            d.m_settings.m_captureSpeakers = c.captureSpeakers;
            d.m_settings.m_experimental.audioengine = c.audioEngineSwitch;
        });
        ASSERT_TRUE(created);
        AudioEngineHooks hooks = AudioHooks();
        EXPECT_EQ(hooks.Value(u"source_0", u"source"), u"default:1");
        EXPECT_EQ(hooks.Value(u"source_0", u"tag"), u"microphone");
        EXPECT_EQ(hooks.Value(u"source_0", u"effect:meters\\config"), u"period:1000000");
        EXPECT_EQ(hooks.Value(u"source_0", u"effect:volume\\config"), u"volume:0.500000&enable:1");
        if (c.speakersWritten) {
            EXPECT_EQ(hooks.Value(u"source_1", u"source"), u"default");
            EXPECT_EQ(hooks.Value(u"source_1", u"tag"), u"speakers");
            const std::u16string config =
                c.captureSpeakers != 0 ? u"volume:1.250000&enable:1" : u"volume:1.250000&enable:0";
            EXPECT_EQ(hooks.Value(u"source_1", u"effect:volume\\config"), config);
        } else {
            EXPECT_FALSE(hooks.Description(u"source_1").has_value());
        }
        // The input mix gains the two default devices with the same levels and switches.
        const auto& devices = dialog->m_settings.m_audioInputMixDevices.devices;
        ASSERT_EQ(devices.size(), 2u);
        EXPECT_EQ(devices[0].id, u"default:1");
        EXPECT_DOUBLE_EQ(devices[0].level, 0.5);
        EXPECT_EQ(devices[1].id, u"default");
        EXPECT_DOUBLE_EQ(devices[1].level, 1.25);
        EXPECT_EQ(devices[1].enable, c.captureSpeakers);
        dialog.reset();
    }
}

TEST_F(InitialisationTest, StartsTheAudioProxyServerAndUsesItsChannelForBothEnds) {
    Start();
    ASSERT_TRUE(created);
    ASSERT_TRUE(dialog->m_audioProxyInput);
    EXPECT_EQ(dialog->m_audioProxyInput.Get(), dialog->m_audioProxyRender.Get());
    ASSERT_TRUE(dialog->m_audioProxyServer.server);
    std::vector<std::string> serverCalls;
    for (const JournalEntry& entry : companions_testing::Journal().Entries()) {
        if (entry.operation == "SetName" || entry.operation == "SetValue" ||
            entry.operation == "Start") {
            serverCalls.push_back(entry.operation + "(" + entry.arguments + ")");
        }
    }
    ASSERT_EQ(serverCalls.size(), 3u);
    EXPECT_EQ(serverCalls[0].rfind("SetName(", 0), 0u);
    EXPECT_NE(serverCalls[0].find("Zorvic_AudioProxy_"), std::string::npos);
    EXPECT_EQ(serverCalls[1], "SetValue(-1)");
    EXPECT_EQ(serverCalls[2], "Start()");
}

// The engine objects the dialog made, as "id source" of each description it created.
std::vector<std::string> CreatedObjectsOf(const std::vector<JournalEntry>& entries) {
    std::vector<std::string> created;
    for (const JournalEntry& entry : entries) {
        if (entry.object.empty() && entry.operation == "CreateObject") {
            created.push_back(entry.arguments);
        }
    }
    return created;
}

TEST_F(InitialisationTest, RegistersTheSourcesMixOnceAndMixesEveryObjectIntoTheFinalMix) {
    Start(false, [](ProbeDialog& d) {
        d.m_settings.m_speakersVolume = 50;
        d.m_settings.m_captureSpeakers = 0;
    });
    ASSERT_TRUE(created);
    AudioEngineHooks hooks = AudioHooks();
    const std::u16string mixId = dialog->m_audioSourcesMix->Id().str();
    ASSERT_EQ(hooks.Description(mixId),
              u"<object id=\"" + mixId +
                  u"\" source=\"mix\" tag=\"speakers\">"
                  u"<effect id=\"meters\" name=\"meters\" config=\"period:1000000\"/>"
                  u"<custom name=\"All Stream Audio\"/></object>");
    // The final mix takes the microphone, the speakers and the sources' sound at the speakers'
    // level and switch.
    EXPECT_EQ(hooks.Description(u"finalmix"),
              u"<object id=\"finalmix\" source=\"mix\">"
              u"<object id=\"source_0\" level=\"1\" enable=\"1\"/>"
              u"<object id=\"source_1\" level=\"1\" enable=\"1\"/>"
              u"<object id=\"" +
                  mixId + u"\" level=\"0.500000\" enable=\"0\"/></object>");

    // A second registration changes nothing in the engine.
    const std::size_t createdBefore = CreatedObjectsOf(hooks.Journal().Entries()).size();
    EXPECT_EQ(dialog->m_audioSourcesMix->AttachEngine(dialog->m_audioEngine.Get()), S_FALSE);
    EXPECT_EQ(CreatedObjectsOf(hooks.Journal().Entries()).size(), createdBefore);
}

TEST_F(InitialisationTest, TheFinalMixLeavesOutObjectsNotMixedAndKeepsItsTextOnAFailedRead) {
    Start();
    ASSERT_TRUE(created);
    AudioEngineHooks hooks = AudioHooks();
    const std::u16string mixChild = u"<object id=\"" +
                                    std::u16string(dialog->m_audioSourcesMix->Id().str()) +
                                    u"\" level=\"1.000000\" enable=\"1\"/>";
    ComPtr<IZorvicAudioObject> speakers = dialog->m_audioObjects[u"1"];
    ASSERT_TRUE(speakers);
    ASSERT_EQ(speakers->SetText(u"custom\\mixtrack", u"0"), S_OK);
    ASSERT_EQ(dialog->BuildFinalMix(), S_OK);
    const std::u16string withoutSpeakers =
        u"<object id=\"finalmix\" source=\"mix\">"
        u"<object id=\"source_0\" level=\"1\" enable=\"1\"/>" +
        mixChild + u"</object>";
    EXPECT_EQ(hooks.Description(u"finalmix"), withoutSpeakers);

    // Any other value mixes it again; a read that fails leaves the mix as it was.
    ASSERT_EQ(speakers->SetText(u"custom\\mixtrack", u"2"), S_OK);
    hooks.Failures().Add("ReadFlag", E_ACCESSDENIED, 1, "source_0");
    EXPECT_EQ(dialog->BuildFinalMix(), E_ACCESSDENIED);
    EXPECT_EQ(hooks.Description(u"finalmix"), withoutSpeakers);
}

// Registers an automation object with a recording sink on the dialog's queue for as long as it
// lives.
struct AutomationClient {
    explicit AutomationClient(CHaldorDlg& d) : dialog(d) {
        DWORD cookie = 0;
        EXPECT_EQ(proxy->Advise(static_cast<IDispatch*>(sink.Get()), &cookie), S_OK);
        dialog.m_appEventQueue.RegisterAutomationObject(proxy.Get());
    }
    ~AutomationClient() { dialog.m_appEventQueue.RegisterAutomationObject(nullptr); }

    // The texts of the OnShowSettings events received (dispatch id 2).
    std::vector<std::u16string> ShowSettings() {
        std::vector<std::u16string> texts;
        for (const haldor::testing::RecordedCall& call : sink->Calls()) {
            if (call.id == 2) {
                texts.push_back(call.arguments.back().text);
            }
        }
        return texts;
    }
    // The OnEvent events received, as "name|first|second".
    std::vector<std::u16string> Events() {
        std::vector<std::u16string> texts;
        for (const haldor::testing::RecordedCall& call : sink->Calls()) {
            if (call.id == kDispidOnEvent) {
                std::u16string text;
                // Dispatch arguments come last to first.
                for (auto argument = call.arguments.rbegin(); argument != call.arguments.rend();
                     ++argument) {
                    text += (text.empty() ? u"" : u"|") + argument->text;
                }
                texts.push_back(text);
            }
        }
        return texts;
    }

    CHaldorDlg& dialog;
    ComPtr<CHaldorProxy> proxy{new CHaldorProxy()};
    ComPtr<haldor::testing::RecordingEventSink> sink{new haldor::testing::RecordingEventSink()};
};

TEST_F(InitialisationTest, TheAutomationClientsHearTheAudioDevicesLetGoBeforeTheyAreReady) {
    std::unique_ptr<AutomationClient> client;
    Start(false, [&](ProbeDialog& d) { client = std::make_unique<AutomationClient>(d); });
    ASSERT_TRUE(created);
    // The queue woke the dialog's window, whose messages deliver the events.
    EXPECT_TRUE(client->ShowSettings().empty());
    haldor::ui::testing::AdvanceAndPump(0);
    // The views' scene panels report their first selection too; the audio events come in order.
    std::vector<std::u16string> audio;
    for (const std::u16string& text : client->ShowSettings()) {
        if (text.starts_with(u"audio:")) {
            audio.push_back(text);
        }
    }
    EXPECT_EQ(audio, (std::vector<std::u16string>{u"audio:freeresources", u"audio:ready"}));
    client.reset();
}

// The text value `name` of the effect part `effect` of `graph`; nothing without one.
std::optional<std::u16string> EffectValue(IJXMediaGraph* graph, const std::u16string& effect,
                                          const WCHAR* name) {
    ComPtr<IUnknown> part;
    if (graph == nullptr ||
        FAILED(graph->FindPart((u"Effect:" + effect).c_str(), 0, part.GetAddressOf()))) {
        return std::nullopt;
    }
    ComPtr<IJXEffectSettings> settings;
    BSTR text = nullptr;
    if (FAILED(part.As(&settings)) || settings->GetText(name, &text) != S_OK) {
        return std::nullopt;
    }
    std::u16string value(text, SysStringLen(text));
    SysFreeString(text);
    return value;
}

class AudioGraphInitialisationTest : public InitialisationTest {
protected:
    void SetUp() override {
        InitialisationTest::SetUp();
        ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
        media_graph_testing::FilterJournal().Clear();
    }

    // The configuration `graph` was built from.
    static std::string BuiltConfiguration(IJXMediaGraph* graph) {
        std::optional<media_graph_testing::MediaGraphHooks> hooks =
            media_graph_testing::MediaGraphHooks::Of(graph);
        EXPECT_TRUE(hooks.has_value());
        for (const JournalEntry& entry : hooks->Journal().Entries()) {
            if (entry.operation == "Build") {
                return entry.arguments;
            }
        }
        return {};
    }
    void TearDown() override {
        InitialisationTest::TearDown();
        media_graph_testing::ResetMediaGraphHooks();
        media_graph_testing::FilterJournal().Clear();
    }
};

TEST_F(AudioGraphInitialisationTest, TheInputMixHasTwoSlotsTheProcessingChainAndItsMeters) {
    Start(false, [](ProbeDialog& d) {
        d.m_settings.m_audioGraphControl = u"<graphcontrol debuggraph=\"1\" log=\"1\" />";
        d.m_settings.m_microphoneDevice = {48000, 1};
        d.m_settings.m_microphoneCaptureLatency = 250;
        d.m_settings.m_microphoneGainConfiguration = u"<gain />";
        d.m_settings.m_soundDspConfiguration = u"<dsp />";
    });
    ASSERT_TRUE(created);
    EXPECT_EQ(dialog->m_audioMixSlotCount, 2);
    ASSERT_TRUE(dialog->m_microphoneGraph);
    std::optional<media_graph_testing::MediaGraphHooks> hooks =
        media_graph_testing::MediaGraphHooks::Of(dialog->m_microphoneGraph.Get());
    ASSERT_TRUE(hooks.has_value());
    std::vector<std::string> calls;
    for (const JournalEntry& entry : hooks->Journal().Entries()) {
        if (entry.operation != "Part") {
            calls.push_back(entry.object + " " + entry.operation + " " + entry.arguments);
        }
    }
    // The microphone's slot comes first and runs through the processing chain before the
    // speakers' slot is mixed in; the whole mix is metered last.
    const std::string configuration =
        "<configure><graphcontrol debuggraph=\"1\" log=\"1\"/>"
        "<source type=\"live\" audioclsid=\"empty\" audioformat=\"48000/1\"/>"
        "<target type=\"graphsplitter\"/><videostream native=\"0\"><params/></videostream>"
        "<audiostream native=\"0\" capturelatency=\"250\">"
        "<effect id=\"JXFilterLoopbackMix0\" clsid=\"JXFilterLoopbackMix\"/>"
        "<effect id=\"JXAudioGain\" clsid=\"{B1367E5A-7B46-44F8-B8DD-AEA973561E75}\"/>"
        "<effect id=\"JXAudioDSP\" clsid=\"{61B5180C-CF9D-40C1-9E86-2FEA84879481}\"/>"
        "<effect id=\"JXVolumeMeterAfterDSP\" clsid=\"JXVolumeMeter\"/>"
        "<effect id=\"JXFilterLoopbackMix1\" clsid=\"JXFilterLoopbackMix\"/>"
        "<effect id=\"JXVolumeMeterOutput\" clsid=\"JXVolumeMeter\"/><params/></audiostream>"
        "<params><event/></params></configure>";
    EXPECT_EQ(calls, (std::vector<std::string>{
                         " Load " + configuration,
                         " AttachObject Graph:Clock",
                         " Build " + configuration,
                         // The start-up list: the default input device, then the default
                         // playback device, each at full level and on.
                         "JXFilterLoopbackMix0 SetCustomSource customsource=0",
                         "JXFilterLoopbackMix0 Load device=default:1",
                         "JXFilterLoopbackMix0 put_Enable enable=1",
                         "JXFilterLoopbackMix0 put_MixLevel mixlevel=1",
                         "JXFilterLoopbackMix0 SetDelay delay=0",
                         "JXFilterLoopbackMix0 SetMix mix=0",
                         "JXFilterLoopbackMix1 SetCustomSource customsource=0",
                         "JXFilterLoopbackMix1 Load device=default",
                         "JXFilterLoopbackMix1 put_Enable enable=1",
                         "JXFilterLoopbackMix1 put_MixLevel mixlevel=1",
                         "JXFilterLoopbackMix1 SetDelay delay=0",
                         "JXFilterLoopbackMix1 SetMix mix=0",
                         "JXVolumeMeterOutput SetFlagBits 0x40000",
                         "JXVolumeMeterAfterDSP SetFlagBits 0x40000",
                         "JXFilterLoopbackMix0 SetFlagBits 0x40000",
                         "JXFilterLoopbackMix1 SetFlagBits 0x40000",
                         " SetText state\\state=running",
                     }));
    std::vector<std::string> configured;
    for (const JournalEntry& entry : media_graph_testing::FilterJournal().Entries()) {
        if (entry.operation == "Configure") {
            configured.push_back(entry.object + " " + entry.arguments);
        }
    }
    EXPECT_EQ(configured, (std::vector<std::string>{"JXAudioGain <gain />", "JXAudioDSP <dsp />"}));
    std::vector<LONG> meterIds;
    for (const auto& [filter, id] : dialog->m_meterTable) {
        meterIds.push_back(id);
    }
    std::sort(meterIds.begin(), meterIds.end());
    EXPECT_EQ(meterIds, (std::vector<LONG>{-3, -2, 0, 1}));
}

TEST_F(AudioGraphInitialisationTest, TheMonitorPlaysTheInputMixOnItsDeviceWhileOneIsChosen) {
    Start(false, [](ProbeDialog& d) {
        d.m_settings.m_soundMonitorConfiguration = u"<device id=\"headphones\" />";
    });
    ASSERT_TRUE(created);
    ASSERT_TRUE(dialog->m_monitorGraph);
    std::optional<media_graph_testing::MediaGraphHooks> hooks =
        media_graph_testing::MediaGraphHooks::Of(dialog->m_monitorGraph.Get());
    ASSERT_TRUE(hooks.has_value());
    std::vector<std::string> calls;
    for (const JournalEntry& entry : hooks->Journal().Entries()) {
        if (entry.operation == "AttachObject" || entry.operation == "SetText") {
            calls.push_back(entry.operation + " " + entry.arguments);
        }
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"AttachObject Splitter:Source",
                                               "SetText state\\state=running"}));
    EXPECT_EQ(BuiltConfiguration(dialog->m_monitorGraph.Get()),
              "<configure><source type=\"graphsplitter\" />"
              "<target type=\"render\" video=\"0\" audio=\"1\"><device id=\"headphones\" />"
              "</target><params><event /></params><videostream native=\"0\"><params />"
              "</videostream><audiostream native=\"1\" capturelatency=\"50\">"
              "<params enable=\"0\" /></audiostream></configure>");

    // No device: no monitor graph, and that is no failure.
    EXPECT_EQ(dialog->SetProperty(u"soundmon", u"", 255), S_OK);
    EXPECT_FALSE(dialog->m_monitorGraph);
    ASSERT_EQ(dialog->SetProperty(u"soundmon", u"<device id=\"speakers\" />", 255), S_OK);
    ASSERT_TRUE(dialog->m_monitorGraph);
    // Without the mixed sound to play the graph cannot be built, and the key says so.
    dialog->m_microphoneGraph.Reset();
    EXPECT_TRUE(FAILED(dialog->SetProperty(u"soundmon", u"<device id=\"other\" />", 255)));
}

std::u16string MenuText(HMENU menu, int position) {
    WCHAR text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
    return text;
}

TEST_F(InitialisationTest, MenuCommandsCountOnWithoutGapsAcrossTheThreeLists) {
    struct Case {
        std::string dataFile;
        std::vector<UINT> resolutionIds;
        std::vector<UINT> frameRateIds;
        UINT firstTransitionId;
    };
    const Case cases[] = {
        {"<configuration><framerate frametime=\"400000\"/></configuration>", {}, {32805}, 32806},
        {"<configuration><resolution width=\"1280\" height=\"720\" desc=\"HD\"/>"
         "<resolution width=\"640\" height=\"360\" desc=\"nHD\"/>"
         "<framerate frametime=\"333333\"/></configuration>",
         {32805, 32806},
         {32807},
         32808},
    };
    for (const Case& c : cases) {
        WriteDataFile(c.dataFile);
        Start(false, [](ProbeDialog& d) {
            d.m_transitionsList.entries.clear();
            d.m_transitionsList.entries[u"cut"].name = u"Fade & Cut";
            d.m_transitionsList.entries[u"wipe"].name = u"Wipe";
        });
        ASSERT_TRUE(created);
        const HMENU view = GetSubMenu(dialog->m_menuBar, 1);
        const HMENU resolutions = GetSubMenu(view, 0);
        const HMENU frameRates = GetSubMenu(view, 1);
        const HMENU transitions = GetSubMenu(view, 2);
        for (std::size_t i = 0; i < c.resolutionIds.size(); ++i) {
            EXPECT_EQ(GetMenuItemID(resolutions, static_cast<int>(2 + i)), c.resolutionIds[i]);
        }
        EXPECT_EQ(GetMenuItemCount(resolutions), static_cast<int>(2 + c.resolutionIds.size()));
        ASSERT_EQ(GetMenuItemCount(frameRates), static_cast<int>(2 + c.frameRateIds.size()));
        EXPECT_EQ(GetMenuItemID(frameRates, 2), c.frameRateIds[0]);
        // "Buy transitions" is gone from a top-level dialog's menu: the transitions follow
        // "None" and the separator.
        ASSERT_EQ(GetMenuItemCount(transitions), 4);
        EXPECT_EQ(GetMenuItemID(transitions, 2), c.firstTransitionId);
        EXPECT_EQ(MenuText(transitions, 2), u"Fade && Cut");
        EXPECT_EQ(GetMenuItemID(transitions, 3), c.firstTransitionId + 1);
        EXPECT_EQ(dialog->m_transitionsList.entries[u"cut"].command_id,
                  static_cast<INT>(c.firstTransitionId));
        // The channel menu starts empty right after the transitions.
        EXPECT_EQ(dialog->m_channelMenuCommands.first, c.firstTransitionId + 2);
        EXPECT_EQ(dialog->m_channelMenuCommands.end, c.firstTransitionId + 2);
        dialog.reset();
    }
}

TEST_F(InitialisationTest, MenuChecksFollowTheSettingsAndTheTopLevelCommandsAreRemoved) {
    Start(false, [](ProbeDialog& d) {
        d.m_settings.m_deviceOutput = 0;
        d.m_settings.m_highlightSources = 1;
        d.m_settings.m_interactSkype = 1;
    });
    ASSERT_TRUE(created);
    const HMENU bar = dialog->m_menuBar;
    EXPECT_EQ(GetMenuState(bar, 32783, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_NE(GetMenuState(bar, 32779, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_NE(GetMenuState(bar, 32785, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_TRUE(dialog->m_skype);
    for (const UINT removed : {32773u, 32797u, 32794u}) {
        EXPECT_EQ(GetMenuState(bar, removed, MF_BYCOMMAND), static_cast<UINT>(-1)) << removed;
    }
}

TEST_F(InitialisationTest, RunsTheEightTimersAtTheirPeriods) {
    Start();
    ASSERT_TRUE(created);
    WCHAR title[64] = {};
    GetWindowTextW(dialog->m_hWnd, title, 64);
    EXPECT_EQ(std::u16string(title), u"Haldor #1");
    for (int step = 0; step < 60; ++step) {
        haldor::ui::testing::AdvanceAndPump(100);
    }
    const std::map<UINT_PTR, int> expected{{101, 60}, {102, 1}, {103, 20}, {104, 3},
                                           {105, 12}, {106, 6}, {107, 30}, {108, 20}};
    EXPECT_EQ(dialog->timerCounts, expected);
}

TEST_F(InitialisationTest, LoadsTheBuiltInPresentationOrTheCachedOne) {
    Start();
    ASSERT_TRUE(created);
    ASSERT_EQ(dialog->presentation.placements.size(), 4u);
    EXPECT_EQ(dialog->presentation.placements.back()->name, u"Scene 4");
    ASSERT_TRUE(dialog->presentation.defaultScene);
    EXPECT_TRUE(dialog->presentation.defaultScene->placeholder);
    dialog.reset();

    Start(false, [](ProbeDialog& d) {
        d.m_settings.m_cachedPresentation =
            u"<configuration><placement name=\"Only\"/></configuration>";
    });
    ASSERT_TRUE(created);
    ASSERT_EQ(dialog->presentation.placements.size(), 1u);
    EXPECT_EQ(dialog->presentation.placements.front()->name, u"Only");
    dialog.reset();

    // A presentation loaded before the dialog has its window, as a start-up property pair
    // loads one, is the one it starts with; of two such loads, the later.
    Start(false, [](ProbeDialog& d) {
        ASSERT_EQ(d.LoadPresentation(u"<configuration><placement name=\"Earlier\"/>"
                                     u"</configuration>"),
                  S_OK);
        ASSERT_EQ(d.LoadPresentation(u"<configuration cur=\"1\"><placement name=\"A\"/>"
                                     u"<placement name=\"B\"/></configuration>"),
                  S_OK);
    });
    ASSERT_TRUE(created);
    ASSERT_EQ(dialog->presentation.placements.size(), 2u);
    EXPECT_EQ(dialog->presentation.placements.back()->name, u"B");
    EXPECT_EQ(dialog->m_views[0]->m_currentSceneRef.number, 1);
    dialog.reset();

    // A cached text that is no presentation leaves the built-in one: the studio still starts.
    Start(true, [](ProbeDialog& d) { d.m_settings.m_cachedPresentation = u"<notapresentation/>"; });
    ASSERT_TRUE(created);
    EXPECT_EQ(dialog->initialisation, S_OK);
    EXPECT_EQ(dialog->presentation.placements.size(), 4u);
    EXPECT_EQ(dialog->m_views[0]->m_currentSceneRef.number, 0);
}

// A step that fails answers its failure, and nothing later runs: no timer starts.
TEST_F(InitialisationTest, AFailingStepAnswersItsFailureAndStartsNoTimer) {
    struct Case {
        const char* what;
        HRESULT expected;
        void (*arrange)(ProbeDialog&);
    };
    const Case cases[] = {
        {"render engine", REGDB_E_CLASSNOTREG,
         [](ProbeDialog&) { com_testing::ResetComClassTable(); }},
        {"audio engine", REGDB_E_CLASSNOTREG,
         [](ProbeDialog&) {
             com_testing::ResetComClassTable();
             RegisterRenderEngineClass();
         }},
        {"a view's window", E_FAIL,
         [](ProbeDialog&) { haldor::mfc::UnregisterDialogTemplate(kVideoDlgTemplate); }},
        {"a view's scene panel", E_FAIL,
         [](ProbeDialog&) { haldor::mfc::UnregisterDialogTemplate(kPropsDlgTemplate); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ASSERT_TRUE(SUCCEEDED(RegisterAudioEngineClasses()));
        ASSERT_TRUE(SUCCEEDED(RegisterCompanionClasses()));
        RegisterPreviewDialogTemplates();
        Start(true, c.arrange);
        ASSERT_TRUE(created);
        EXPECT_EQ(dialog->initialisation, c.expected);
        EXPECT_TRUE(dialog->timersRunning.empty());
        EXPECT_EQ(dialog->m_keyboardHook, nullptr);
        dialog.reset();
        EXPECT_EQ(render_testing::LiveObjects().Count(), 0u);
        EXPECT_EQ(audio_engine_testing::LiveObjects().Count(), 0u);
    }
}

// The dialog's own start ends the dialog when the initialisation fails.
TEST_F(InitialisationTest, AFailedInitialisationEndsTheDialog) {
    Start(false, [](ProbeDialog&) { com_testing::ResetComClassTable(); });
    EXPECT_EQ(dialog->endedWith, IDCANCEL);
    EXPECT_EQ(dialog->m_keyboardHook, nullptr);
    dialog.reset();
    ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
    ASSERT_TRUE(SUCCEEDED(RegisterAudioEngineClasses()));
    ASSERT_TRUE(SUCCEEDED(RegisterCompanionClasses()));
    Start();
    EXPECT_EQ(dialog->endedWith, 0);
}

TEST_F(InitialisationTest, TeardownAfterAFullStartLeavesNoHookThreadTimerOrEngineObject) {
    Start();
    ASSERT_TRUE(created);
    const HHOOK keyboardHook = dialog->m_keyboardHook;
    const HWINEVENTHOOK foregroundHook = dialog->m_foregroundHook;
    ASSERT_NE(keyboardHook, nullptr);
    ASSERT_NE(foregroundHook, nullptr);
    EXPECT_EQ(CHaldorDlg::FindForegroundHookDialog(foregroundHook), dialog.get());
    ASSERT_TRUE(dialog->m_videoThread->IsRunning());
    haldor::ui::testing::AdvanceAndPump(1000);

    dialog.reset();
    EXPECT_FALSE(UnhookWindowsHookEx(keyboardHook));
    EXPECT_EQ(CHaldorDlg::FindForegroundHookDialog(foregroundHook), nullptr);
    EXPECT_EQ(render_testing::LiveObjects().Count(), 0u);
    EXPECT_EQ(audio_engine_testing::LiveObjects().Count(), 0u);
    EXPECT_EQ(companions_testing::LiveObjects().Count(), 0u);
    // No timer message is left to reach a window that is gone.
    haldor::ui::testing::AdvanceAndPump(6000);
}

// The further view gets its own preview dialog, in which its preview window lives.
TEST_F(InitialisationTest, AFurtherViewLivesInItsOwnPreviewDialog) {
    Start();
    ASSERT_TRUE(created);
    ASSERT_GE(dialog->m_views.size(), 2u);
    CHaldorView& first = *dialog->m_views[0];
    CHaldorView& second = *dialog->m_views[1];
    EXPECT_EQ(GetParent(first.m_videoDlg->m_hWnd), dialog->m_hWnd);
    ASSERT_NE(second.m_previewDialogWindow, nullptr);
    EXPECT_EQ(second.GetHostWindow(), second.m_previewDialog->m_hWnd);
    EXPECT_EQ(GetParent(second.m_videoDlg->m_hWnd), second.m_previewDialogWindow);
    EXPECT_TRUE(IsWindowVisible(second.m_videoDlg->m_hWnd) ||
                !IsWindowVisible(second.m_previewDialogWindow));
}

// A dialog made for a client's container window becomes a child at the container's corner,
// without menu bar or keyboard hook, and so do the further views' preview dialogs.
TEST_F(InitialisationTest, AHostedDialogAndItsPreviewDialogsAreChildrenOfTheContainer) {
    const HWND container = haldor::ui::testing::CreateRecordingWindow();
    CWnd* containerWindow = CWnd::FromHandle(container);
    result = kUntouched;
    dialog = std::make_unique<ProbeDialog>(kInitialOptionWord, &result);
    ASSERT_EQ(result, kUntouched);
    dialog->m_hostedMode = 1;
    ASSERT_TRUE(dialog->Create(kMainDialogTemplate, containerWindow));

    for (const HWND window : {dialog->m_hWnd, dialog->m_views[1]->m_previewDialogWindow}) {
        const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
        EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU), 0u);
        EXPECT_EQ(style & (WS_CHILD | WS_CLIPSIBLINGS),
                  static_cast<DWORD>(WS_CHILD | WS_CLIPSIBLINGS));
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), 0x00010000u);
        POINT corner{0, 0};
        MapWindowPoints(window, container, &corner, 1);
        EXPECT_EQ(corner.x, 0);
        EXPECT_EQ(corner.y, 0);
    }
    EXPECT_EQ(dialog->m_menuBar, nullptr);
    EXPECT_EQ(dialog->m_keyboardHook, nullptr);
    dialog.reset();
    DestroyWindow(container);
}

// The HTML dialogs' template, as a popup with a border and a system menu, for a test's length.
struct HtmlPanelTemplate {
    HtmlPanelTemplate() {
        haldor::mfc::DialogTemplate panel;
        panel.id = kControlHtmlDlgTemplate;
        panel.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        panel.cx = 100;
        panel.cy = 40;
        haldor::mfc::RegisterDialogTemplate(panel);
    }
    ~HtmlPanelTemplate() { haldor::mfc::UnregisterDialogTemplate(kControlHtmlDlgTemplate); }
};

// With the HTML panel switch each view gets a bottom panel in its host window, a child without
// the popup's frame, whose page is set; whatever the page does, the start goes on.
TEST_F(InitialisationTest, BottomPanelsAreMadeInTheViewsHostWindowsAndTheStartGoesOn) {
    const HtmlPanelTemplate panelTemplate;

    // View 1's panel page and browser options as pages configured them; view 0's is the file
    // beside the program.
    Start(
        false,
        [](ProbeDialog& probe) {
            probe.m_htmlContent[u"bottompanel1"] = u"https://pages.example/panel.html";
            probe.m_htmlParameters[u"bottompanel1"] = u"<browser zoom=\"2\"/>";
        },
        kInitialOptionWord | kOptionHtmlPanel);
    ASSERT_TRUE(created);
    for (const auto& view : dialog->m_views) {
        const HWND window = view->m_htmlPanel->m_hWnd;
        ASSERT_NE(window, nullptr);
        const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
        EXPECT_EQ(style & (WS_POPUP | WS_BORDER | WS_SYSMENU), 0u);
        EXPECT_NE(style & WS_CHILD, 0u);
        EXPECT_EQ(GetParent(window),
                  view->m_number == 0 ? dialog->m_hWnd : view->m_previewDialogWindow);
        if (view->m_number == 0) {
            EXPECT_EQ(view->m_htmlPanel->m_page,
                      CString(GetExecutableFolder().c_str()) + u"\\zorvicpanel0.html");
            EXPECT_EQ(view->m_bottomPanelConfiguration, u"");
        } else {
            EXPECT_EQ(view->m_htmlPanel->m_page, u"https://pages.example/panel.html");
            EXPECT_EQ(view->m_bottomPanelConfiguration, u"<browser zoom=\"2\"/>");
        }
    }
    // The timers run: the start went on.
    haldor::ui::testing::AdvanceAndPump(100);
    EXPECT_EQ(dialog->timerCounts[101], 1);
}

// Each bottom panel's page hears "OnInitDone();" once it has loaded. Needs the HTML dialog's
// browser; without one the panel has no page to tell.
TEST_F(InitialisationTest, EachBottomPanelPageHearsThatTheInitialisationIsDone) {
    ASSERT_TRUE(SUCCEEDED(RegisterBrowserComponent()));
    const HtmlPanelTemplate panelTemplate;

    Start(
        false, [](ProbeDialog&) {}, kInitialOptionWord | kOptionHtmlPanel);
    ASSERT_TRUE(created);
    for (const auto& view : dialog->m_views) {
        ICefBrowser* browser = view->m_htmlPanel->Browser();
        if (browser == nullptr) {
            GTEST_SKIP() << "the HTML dialog makes no browser yet";
        }
        const std::optional<browser_testing::BrowserSnapshot> snapshot =
            browser_testing::Inspect(browser);
        ASSERT_TRUE(snapshot.has_value());
        const std::vector<std::u16string>& scripts = snapshot->frames.at(u"").scripts;
        EXPECT_EQ(std::count(scripts.begin(), scripts.end(), u"OnInitDone();"), 1);
        // Shown itself; the dialogs it sits in stay hidden here.
        EXPECT_NE(GetWindowLongW(view->m_htmlPanel->m_hWnd, GWL_STYLE) & WS_VISIBLE, 0);
    }
}

// A scene chosen on a view's scene panel is told to that view's own bottom page, beside the
// event every page hears.
TEST_F(InitialisationTest, ASceneChosenOnThePanelIsToldToTheViewsBottomPage) {
    ASSERT_TRUE(SUCCEEDED(RegisterBrowserComponent()));
    const HtmlPanelTemplate panelTemplate;
    Start(
        false, [](ProbeDialog&) {}, kInitialOptionWord | kOptionHtmlPanel);
    ASSERT_TRUE(created);
    ASSERT_GE(dialog->presentation.placements.size(), 3u);
    CHaldorView& view = *dialog->m_views[0];
    ICefBrowser* browser = view.m_htmlPanel->Browser();
    ASSERT_NE(browser, nullptr);
    auto scriptsOf = [](ICefBrowser* page) {
        const std::optional<browser_testing::BrowserSnapshot> snapshot =
            browser_testing::Inspect(page);
        return snapshot.has_value() ? snapshot->frames.at(u"").scripts
                                    : std::vector<std::u16string>{};
    };
    const INT chosen = view.m_currentSceneRef.number == 1 ? 2 : 1;
    CPropsDlg& panel = *view.m_scenePanel;
    CButtonSkin& button = panel.m_sceneButtons[chosen - panel.m_firstShownScene];
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(button.GetDlgCtrlID(), BN_CLICKED),
                      reinterpret_cast<LPARAM>(button.m_hWnd));
    haldor::ui::testing::PumpUntilIdle();

    EXPECT_EQ(view.m_currentSceneRef.number, chosen);
    CString script;
    script.Format(u"SceneChange(\"%d\");", chosen);
    const std::u16string told = script.GetString();
    const std::vector<std::u16string> scripts = scriptsOf(browser);
    EXPECT_EQ(std::count(scripts.begin(), scripts.end(), told), 1);
    // The other view's page is not told of a scene it does not show.
    for (const auto& other : dialog->m_views) {
        if (other.get() != &view && other->m_htmlPanel->Browser() != nullptr) {
            const std::vector<std::u16string> otherScripts =
                scriptsOf(other->m_htmlPanel->Browser());
            EXPECT_EQ(std::count(otherScripts.begin(), otherScripts.end(), told), 0);
        }
    }
}

// Each view's scene panel sits in the view's host window beside the preview; the bottom panel's
// page takes its place where there is one.
TEST_F(InitialisationTest, TheScenePanelIsInTheHostWindowAndShownOnlyWithoutABottomPanel) {
    const HtmlPanelTemplate panelTemplate;
    for (const bool bottomPanel : {false, true}) {
        SCOPED_TRACE(bottomPanel);
        Start(
            false, [](ProbeDialog&) {}, kInitialOptionWord | (bottomPanel ? kOptionHtmlPanel : 0));
        ASSERT_TRUE(created);
        for (const auto& view : dialog->m_views) {
            const HWND panel = view->m_scenePanel->m_hWnd;
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(GetParent(panel), GetParent(view->m_videoDlg->m_hWnd));
            EXPECT_EQ((GetWindowLongW(panel, GWL_STYLE) & WS_VISIBLE) != 0, !bottomPanel);
            EXPECT_EQ(view->m_windowsCreated, 1);
            EXPECT_EQ(view->m_active, 1) << "a view with its windows renders";
        }
        dialog.reset();
    }
}

// The volume controls as the settings leave them: each range from its own setting, the meter
// of two channels up to 128, a right click and the mark at 100, the positions clamped.
TEST_F(InitialisationTest, TheVolumeControlsFollowTheSettings) {
    struct Case {
        DWORD micRange;
        DWORD micVolume;
        BOOL captureMic;
        DWORD speakersRange;
        DWORD speakersVolume;
        BOOL captureSpeakers;
        int micPosition;
        int speakersPosition;
    };
    const Case cases[] = {
        {100, 100, 1, 100, 100, 1, 100, 100},
        {150, 120, 0, 80, 90, 1, 120, 80},
        {200, 0, 1, 300, 250, 0, 0, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.micRange << " " << c.speakersRange);
        Start(false, [&c](ProbeDialog& d) {
            d.m_settings.m_microphoneVolumeRange = c.micRange;
            d.m_settings.m_microphoneVolume = c.micVolume;
            d.m_settings.m_captureMicrophone = c.captureMic;
            d.m_settings.m_speakersVolumeRange = c.speakersRange;
            d.m_settings.m_speakersVolume = c.speakersVolume;
            d.m_settings.m_captureSpeakers = c.captureSpeakers;
        });
        ASSERT_TRUE(created);
        const CPropsDlg& panel = *dialog->m_views[0]->m_scenePanel;
        const struct {
            const CSliderVol& slider;
            DWORD range;
            int position;
        } sliders[] = {{panel.m_micVolume, c.micRange, c.micPosition},
                       {panel.m_speakerVolume, c.speakersRange, c.speakersPosition}};
        for (const auto& s : sliders) {
            EXPECT_EQ(s.slider.m_min, 0);
            EXPECT_EQ(s.slider.m_max, static_cast<int>(s.range));
            EXPECT_EQ(s.slider.GetPos(), s.position);
            EXPECT_EQ(s.slider.m_levelMin, 0);
            EXPECT_EQ(s.slider.m_levelMax, 128);
            EXPECT_EQ(s.slider.Levels().size(), 2u);
            EXPECT_EQ(s.slider.m_resetOnRightClick, 1);
            EXPECT_EQ(s.slider.m_resetPos, 100);
            EXPECT_EQ(s.slider.m_markEnabled, 1);
            EXPECT_EQ(s.slider.m_markPos, 100);
        }
        EXPECT_EQ(panel.m_micButton.GetCheckState(), c.captureMic);
        EXPECT_EQ(panel.m_speakerButton.GetCheckState(), c.captureSpeakers);
        dialog.reset();
    }
}

// A later view starts where view 0 stands now, not where the settings stood; before view 0 has
// its windows it takes the settings.
TEST_F(InitialisationTest, AFurtherViewTakesTheProgramViewsVolumeControls) {
    Start();
    ASSERT_TRUE(created);
    ASSERT_GE(dialog->m_views.size(), 2u);
    CHaldorView& program = *dialog->m_views[0];
    CHaldorView& further = *dialog->m_views[1];
    CPropsDlg& first = *program.m_scenePanel;
    first.m_micVolume.SetPos(42);
    first.m_speakerVolume.SetPos(7);
    first.m_micButton.SetCheckState(0, FALSE);
    first.m_speakerButton.SetCheckState(2, FALSE);

    dialog->SetUpVolumeControls(further);
    const CPropsDlg& second = *further.m_scenePanel;
    EXPECT_EQ(second.m_micVolume.GetPos(), 42);
    EXPECT_EQ(second.m_speakerVolume.GetPos(), 7);
    EXPECT_EQ(second.m_micButton.GetCheckState(), 0);
    EXPECT_EQ(second.m_speakerButton.GetCheckState(), 2);
    // The rest stays the view's own set-up.
    EXPECT_EQ(second.m_micVolume.m_resetPos, 100);

    program.m_windowsCreated = 0;
    dialog->SetUpVolumeControls(further);
    EXPECT_EQ(second.m_micVolume.GetPos(), static_cast<int>(dialog->m_settings.m_microphoneVolume));
    EXPECT_EQ(second.m_micButton.GetCheckState(), 1);
}

TEST_F(InitialisationTest, BothSlidersOfEveryScenePanelTakeTheSkinsFiveSliderColours) {
    Start(false, [](ProbeDialog& d) {
        d.m_skinColours.volumeChannel = 0x010203;
        d.m_skinColours.volumeSelected = 0x040506;
        d.m_skinColours.volumeSelectedAmp = 0x070809;
        d.m_skinColours.volumeMeterChannel = 0x0A0B0C;
        d.m_skinColours.volumeMeterAmp = 0x0D0E0F;
    });
    ASSERT_TRUE(created);
    for (const auto& view : dialog->m_views) {
        for (const CSliderVol* slider :
             {&view->m_scenePanel->m_micVolume, &view->m_scenePanel->m_speakerVolume}) {
            EXPECT_EQ(slider->m_restColour, 0x010203u);
            EXPECT_EQ(slider->m_fillColour, 0x040506u);
            EXPECT_EQ(slider->m_markFillColour, 0x070809u);
            EXPECT_EQ(slider->m_meterBackColour, 0x0A0B0Cu);
            EXPECT_EQ(slider->m_meterLineColour, 0x0D0E0Fu);
        }
    }
}

// The system library looked up for the dropped-files filter is let go again for every view.
TEST_F(InitialisationTest, TheDroppedFilesLookupLeavesNoLibraryLoaded) {
    const int loadsBefore = module_testing::SystemLibraryLoadCount(u"User32.dll");
    Start();
    ASSERT_TRUE(created);
    EXPECT_EQ(module_testing::SystemLibraryLoadCount(u"User32.dll"), loadsBefore);
    dialog->FinishViewInitialization(*dialog->m_views[0]);
    EXPECT_EQ(module_testing::SystemLibraryLoadCount(u"User32.dll"), loadsBefore);
}

TEST(KeyboardHookTest, TheDialogsOfAThreadShareOneHook) {
    const HWND a = reinterpret_cast<HWND>(0x10);
    const HWND b = reinterpret_cast<HWND>(0x20);
    const HHOOK first = AcquireKeyboardHook(a);
    const HHOOK second = AcquireKeyboardHook(b);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    ReleaseKeyboardHook(first, a);
    EXPECT_EQ(AcquireKeyboardHook(a), first);  // still installed
    ReleaseKeyboardHook(first, a);
    ReleaseKeyboardHook(second, b);
    EXPECT_FALSE(UnhookWindowsHookEx(first));  // the last release removed it
}

}  // namespace

TEST_F(AudioGraphInitialisationTest, TheApplicationTrackIsBuiltOnTheMicrophonesFormatAndLatency) {
    struct Case {
        DWORD multiTrack;
        DWORD applicationTrack;
        bool built;
    };
    const Case cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}};
    for (const Case& c : cases) {
        Start(false, [&](ProbeDialog& d) {
            d.m_settings.m_microphoneDevice = {44100, 2};
            d.m_settings.m_microphoneCaptureLatency = 40;
            d.m_settings.m_experimental.multitrackrec = c.multiTrack;
            d.m_settings.m_activeAppAudioTracking = c.applicationTrack;
        });
        ASSERT_TRUE(created);
        // One recording track per mix slot with multi-track recording.
        EXPECT_EQ(dialog->m_audioTrackGraphs.size(), c.multiTrack != 0 ? 2u : 0u);
        ASSERT_EQ(static_cast<bool>(dialog->m_applicationTrackGraph), c.built)
            << c.multiTrack << c.applicationTrack;
        if (c.built) {
            EXPECT_EQ(BuiltConfiguration(dialog->m_applicationTrackGraph.Get()),
                      "<configure><source type=\"live\" audioclsid=\"empty\" "
                      "audioformat=\"44100/2\"/><target type=\"graphsplitter\"/>"
                      "<videostream native=\"0\"><params/></videostream>"
                      "<audiostream native=\"0\" capturelatency=\"40\">"
                      "<effect id=\"JXFilterLoopbackMix\" clsid=\"JXFilterLoopbackMix\"/>"
                      "<params/></audiostream><params><event enable=\"0\"/></params></configure>");
            // No active application: the application input plays the silent default device.
            EXPECT_EQ(AudioHooks().Value(u"appinput", u"source"), u"default");
            EXPECT_EQ(AudioHooks().Value(u"appinput", u"custom\\name"), u"Application Audio");
            // And so does the application's track.
            IJXMediaGraph* const track = dialog->m_applicationTrackGraph.Get();
            EXPECT_EQ(EffectValue(track, u"JXFilterLoopbackMix", u"device"), u"default");
            EXPECT_EQ(EffectValue(track, u"JXFilterLoopbackMix", u"enable"), u"0");
            EXPECT_EQ(EffectValue(track, u"JXFilterLoopbackMix", u"mixlevel"), u"0");
            dialog->m_settings.m_appAudioProcess = 4242;
            EXPECT_EQ(dialog->SetApplicationAudioSource(), S_OK);
            EXPECT_EQ(AudioHooks().Value(u"appinput", u"source"), u"pid:4242");
            EXPECT_EQ(EffectValue(track, u"JXFilterLoopbackMix", u"device"), u"pid:4242");
            EXPECT_EQ(EffectValue(track, u"JXFilterLoopbackMix", u"mixlevel"), u"1");
        }
        dialog.reset();
    }
}

TEST_F(AudioGraphInitialisationTest, AnInputMixThatDoesNotRunIsStoppedAndReportedAsAnAbort) {
    media_graph_testing::FailGraphOperation(CLSID_JXMediaGraph, "Run", E_FAIL);
    // The virtual-camera processing graph would run first and take the failure.
    Start(false, [](ProbeDialog& d) { d.m_settings.m_deviceOutput = 0; });
    ASSERT_TRUE(created);
    haldor::ui::testing::PumpUntilIdle();
    ASSERT_TRUE(dialog->m_microphoneGraph);
    BSTR state = nullptr;
    ASSERT_EQ(dialog->m_microphoneGraph->GetText(u"state\\state", &state), S_OK);
    EXPECT_EQ(std::u16string(state, SysStringLen(state)), u"stopped");
    SysFreeString(state);
    EXPECT_NE(std::find(dialog->meterMessageCodes.begin(), dialog->meterMessageCodes.end(),
                        static_cast<LPARAM>(E_FAIL)),
              dialog->meterMessageCodes.end());
}

// In the audio engine mode the engine's objects mix the sound: no live graph is built.
TEST_F(AudioGraphInitialisationTest, TheAudioEngineModeBuildsNoLiveGraph) {
    Start(false, [](ProbeDialog& d) { d.m_settings.m_experimental.audioengine = 1; });
    ASSERT_TRUE(created);
    EXPECT_FALSE(dialog->m_microphoneGraph);
    EXPECT_TRUE(dialog->m_meterTable.empty());
    EXPECT_TRUE(AudioHooks().Description(u"finalmix").has_value());
    // The virtual microphone plays the final mix.
    EXPECT_TRUE(dialog->m_customAudioRenderGraph);
}

// The driver id the custom audio renderer of the virtual-microphone graph was given; empty
// without such a renderer.
std::u16string CustomRendererDevice(IJXMediaGraph* graph) {
    ComPtr<IUnknown> renderer;
    ComPtr<IJXEffectSettings> settings;
    BSTR device = nullptr;
    if (FAILED(graph->FindPart(u"Render:CustomA", 0, renderer.GetAddressOf())) ||
        FAILED(renderer.As(&settings)) || settings->GetText(u"device", &device) != S_OK) {
        return std::u16string();
    }
    std::u16string text(device, SysStringLen(device));
    SysFreeString(device);
    return text;
}

std::u16string GraphState(IJXMediaGraph* graph) {
    BSTR state = nullptr;
    graph->GetText(u"state\\state", &state);
    std::u16string text(state, SysStringLen(state));
    SysFreeString(state);
    return text;
}

// Sent to the driver, the virtual microphone plays through the custom audio renderer with the
// driver id of "vmickernel"; a new id rebuilds the graph on it, and a text that is no GUID fails
// the rebuild and the key. Turned back, the sound goes to the virtual camera's channel again.
TEST_F(AudioGraphInitialisationTest, TheVirtualMicrophoneToTheDriverPlaysThroughTheCustomRenderer) {
    constexpr char16_t kDriver[] = u"{6B29FC40-CA47-1067-B31D-00DD010662DA}";
    constexpr char16_t kOtherDriver[] = u"{0E3A9F21-5B7C-4D2E-8F10-1A2B3C4D5E6F}";
    Start(false, [&](ProbeDialog& d) {
        d.m_settings.m_deviceOutputAudioDriver = 1;
        d.m_settings.m_virtualMicKernel = kDriver;
    });
    ASSERT_TRUE(created);
    ASSERT_TRUE(dialog->m_customAudioRenderGraph);
    const std::string built = BuiltConfiguration(dialog->m_customAudioRenderGraph.Get());
    EXPECT_NE(built.find("<target type=\"custom\" filetype=\"JXForkProc\"/>"), std::string::npos)
        << built;
    EXPECT_EQ(CustomRendererDevice(dialog->m_customAudioRenderGraph.Get()),
              u"6b29fc40-ca47-1067-b31d-00dd010662da");
    EXPECT_EQ(GraphState(dialog->m_customAudioRenderGraph.Get()), u"running");

    // Held, so that the new graph cannot take its place in memory.
    const ComPtr<IJXMediaGraph> first = dialog->m_customAudioRenderGraph;
    EXPECT_EQ(dialog->SetProperty(u"vmickernel", kOtherDriver, 255), S_OK);
    ASSERT_TRUE(dialog->m_customAudioRenderGraph);
    EXPECT_NE(dialog->m_customAudioRenderGraph.Get(), first.Get());
    EXPECT_EQ(CustomRendererDevice(dialog->m_customAudioRenderGraph.Get()),
              u"0e3a9f21-5b7c-4d2e-8f10-1a2b3c4d5e6f");

    EXPECT_TRUE(FAILED(dialog->SetProperty(u"vmickernel", u"not a driver", 255)));
    BSTR stored = nullptr;
    ASSERT_EQ(dialog->GetProperty(u"vmickernel", &stored, 255), S_OK);
    EXPECT_EQ(std::u16string(stored, SysStringLen(stored)), u"not a driver");
    SysFreeString(stored);
    ASSERT_TRUE(dialog->m_customAudioRenderGraph);
    EXPECT_NE(GraphState(dialog->m_customAudioRenderGraph.Get()), u"running");

    ASSERT_EQ(dialog->SetProperty(u"enableoutaudiodriver", u"0", 255), S_OK);
    ASSERT_TRUE(dialog->m_customAudioRenderGraph);
    const std::string toChannel = BuiltConfiguration(dialog->m_customAudioRenderGraph.Get());
    EXPECT_NE(toChannel.find("<target type=\"file\" filetype=\"JXForkProc\" file=\"" +
                             std::string(CStringA(dialog->m_virtualCameraChannelName).GetString()) +
                             "\"/>"),
              std::string::npos)
        << toChannel;
    EXPECT_TRUE(CustomRendererDevice(dialog->m_customAudioRenderGraph.Get()).empty());
    EXPECT_EQ(GraphState(dialog->m_customAudioRenderGraph.Get()), u"running");
}

// The render engine's calls on the objects of `id`, as "operation".
std::vector<std::string> RenderCallsOn(render_testing::RenderEngineHooks& hooks,
                                       const std::string& id) {
    std::vector<std::string> calls;
    for (const JournalEntry& entry : hooks.Journal().Entries()) {
        if (entry.object == id) {
            calls.push_back(entry.operation);
        }
    }
    return calls;
}

TEST_F(InitialisationTest, OutputObjectsRebuildEveryActiveViewAndNothingWithoutARenderEngine) {
    Start();
    ASSERT_TRUE(created);
    ASSERT_EQ(dialog->m_views.size(), 2u);
    std::optional<render_testing::RenderEngineHooks> hooks =
        render_testing::RenderEngineHooks::Of(dialog->m_renderEngine.Get());
    ASSERT_TRUE(hooks.has_value());
    dialog->m_views[0]->m_active = 1;
    dialog->m_views[1]->m_active = 0;

    // Without an engine there is nothing to rebuild.
    ComPtr<IRenderEngine> engine;
    {
        CAutoLock lock(&dialog->m_renderLock);
        engine = std::move(dialog->m_renderEngine);
    }
    hooks->Journal().Clear();
    EXPECT_EQ(dialog->UpdateOutputObjects(), S_OK);
    EXPECT_TRUE(hooks->Journal().Entries().empty());
    {
        CAutoLock lock(&dialog->m_renderLock);
        dialog->m_renderEngine = std::move(engine);
    }

    EXPECT_EQ(dialog->UpdateOutputObjects(), S_OK);
    EXPECT_FALSE(RenderCallsOn(*hooks, "workspace-0").empty());
    EXPECT_TRUE(RenderCallsOn(*hooks, "workspace-1").empty());
}

namespace {

std::u16string GraphText(IJXMediaGraph* graph, const WCHAR* path) {
    BSTR text = nullptr;
    EXPECT_EQ(graph->GetText(path, &text), S_OK);
    std::u16string value(text, SysStringLen(text));
    SysFreeString(text);
    return value;
}

TEST_F(AudioGraphInitialisationTest, MixDevicesReachTheLoopbackFiltersAndNameTheTracks) {
    std::unique_ptr<AutomationClient> client;
    Start(false, [&](ProbeDialog& d) {
        d.m_settings.m_experimental.multitrackrec = 1;
        client = std::make_unique<AutomationClient>(d);
    });
    ASSERT_TRUE(created);
    haldor::ui::testing::AdvanceAndPump(0);
    const std::size_t showSettingsBefore = client->ShowSettings().size();
    // Three devices for two slots: the slots grow and every graph is built again.
    ASSERT_EQ(dialog->SetInputMixDevices(
                  u"<devices><dev id=\"default\" level=\"1\" enable=\"1\"/>"
                  u"<dev id=\"default:0\" level=\"0.5\" enable=\"0\" hwlevel=\"0.25\" "
                  u"hwenable=\"0\" delay=\"7\" mix=\"2\"/>"
                  u"<dev id=\"default:0\" level=\"1\" enable=\"1\"/></devices>",
                  TRUE),
              S_OK);
    haldor::ui::testing::AdvanceAndPump(0);
    EXPECT_EQ(client->ShowSettings().size(), showSettingsBefore + 2);
    EXPECT_EQ(dialog->m_audioMixSlotCount, 3);
    ASSERT_EQ(dialog->m_audioTrackGraphs.size(), 3u);
    IJXMediaGraph* const mix = dialog->m_microphoneGraph.Get();
    for (std::size_t slot = 0; slot < 3; ++slot) {
        CString expected;
        expected.Format(u"Audio Playback #%d", static_cast<int>(slot));
        EXPECT_EQ(GraphText(dialog->m_audioTrackGraphs[slot].Get(), u"custom\\name"),
                  expected.str());
    }
    // The microphone (n - 2) and speakers (n - 1) follow devices 0 and 1.
    EXPECT_EQ(dialog->m_settings.m_speakersVolume, 50u);
    EXPECT_EQ(dialog->m_settings.m_captureSpeakers, 0);
    const struct {
        const WCHAR* name;
        std::optional<std::u16string> main;
        std::optional<std::u16string> track;
    } slot1[] = {
        {u"device", u"default:0", u"default:0"},
        {u"enable", u"0", u"0"},
        {u"mixlevel", u"0.5", u"0.5"},
        {u"mastervolume", u"0.25", std::nullopt},  // the endpoint's own volume: main filter only
        {u"mute", u"1", std::nullopt},
        {u"delay", u"7", u"7"},
        {u"mix", u"2", u"2"},
        {u"customsource", u"0", u"0"},
    };
    for (const auto& value : slot1) {
        EXPECT_EQ(EffectValue(mix, u"JXFilterLoopbackMix1", value.name), value.main)
            << CStringA(value.name).GetString();
        EXPECT_EQ(
            EffectValue(dialog->m_audioTrackGraphs[1].Get(), u"JXFilterLoopbackMix", value.name),
            value.track)
            << CStringA(value.name).GetString();
    }
    // Left alone: no hardware level or switch in the record.
    EXPECT_EQ(EffectValue(mix, u"JXFilterLoopbackMix0", u"mastervolume"), std::nullopt);
    EXPECT_EQ(EffectValue(mix, u"JXFilterLoopbackMix0", u"mute"), std::nullopt);

    // A shorter list only applies: the slots stay and those past its end fall silent. A track
    // name of the list wins.
    IJXMediaGraph* const before = mix;
    ASSERT_EQ(dialog->SetInputMixDevices(u"<devices><dev id=\"custom\" level=\"1\" enable=\"1\" "
                                         u"trackname=\"Stream\"/></devices>",
                                         TRUE),
              S_OK);
    EXPECT_EQ(dialog->m_microphoneGraph.Get(), before);
    EXPECT_EQ(dialog->m_audioMixSlotCount, 3);
    EXPECT_EQ(GraphText(dialog->m_audioTrackGraphs[0].Get(), u"custom\\name"), u"Stream");
    EXPECT_EQ(EffectValue(mix, u"JXFilterLoopbackMix0", u"customsource"), u"1");
    for (const char16_t* silent : {u"JXFilterLoopbackMix1", u"JXFilterLoopbackMix2"}) {
        EXPECT_EQ(EffectValue(mix, silent, u"device"), u"default");
        EXPECT_EQ(EffectValue(mix, silent, u"enable"), u"0");
        EXPECT_EQ(EffectValue(mix, silent, u"mixlevel"), u"0");
    }
    client.reset();
}

TEST_F(AudioGraphInitialisationTest,
       ThePagesListBelowFullTrustKeepsItsDevicesAndATextThatIsNoList) {
    Start();
    ASSERT_TRUE(created);
    const std::vector<CJXAudioInputMixDev> original =
        dialog->m_settings.m_audioInputMixDevices.devices;
    ASSERT_EQ(original.size(), 2u);
    const struct {
        const char16_t* text;
        BOOL fullTrust;
    } refused[] = {
        {u"<devices><dev id=\"default\"/><dev id=\"default:1\"/></devices>", FALSE},  // order
        {u"<devices><dev id=\"default:1\"/></devices>", FALSE},                       // count
        {u"<devices><dev id=\"default:1\"/><dev id=\"{other}\"/></devices>", FALSE},  // id
        {u"not xml", FALSE},
        // A text that is no list never replaces the user's list, whoever sends it.
        {u"not xml", TRUE},
        {u"<other/>", TRUE},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(dialog->SetInputMixDevices(c.text, c.fullTrust), E_INVALIDARG)
            << CStringA(c.text).GetString();
        ASSERT_EQ(dialog->m_settings.m_audioInputMixDevices.devices.size(), 2u);
        EXPECT_EQ(dialog->m_settings.m_audioInputMixDevices.devices[0].id, original[0].id);
        EXPECT_EQ(dialog->m_settings.m_audioInputMixDevices.devices[1].level, original[1].level);
    }
    // The same devices with new levels are the page's to set.
    EXPECT_EQ(
        dialog->SetInputMixDevices(u"<devices><dev id=\"default:1\" level=\"0.2\" enable=\"1\"/>"
                                   u"<dev id=\"default\" level=\"0.7\" enable=\"1\"/></devices>",
                                   FALSE),
        S_OK);
    EXPECT_EQ(dialog->m_settings.m_microphoneVolume, 20u);
    EXPECT_EQ(dialog->m_settings.m_speakersVolume, 70u);
}

TEST_F(AudioGraphInitialisationTest, MixerControlsBindToTheAudioButtonsAndTellTheMovedView) {
    std::unique_ptr<AutomationClient> client;
    Start(false, [&](ProbeDialog& d) { client = std::make_unique<AutomationClient>(d); });
    ASSERT_TRUE(created);
    haldor::ui::testing::AdvanceAndPump(0);
    std::vector<CJXAudioInputMixDev>& devices = dialog->m_settings.m_audioInputMixDevices.devices;
    // One audio button: the speakers are device 0, the microphone no device at all.
    dialog->m_settings.m_audioButtons = 1;
    ASSERT_EQ(dialog->SetMicVolume(30, CHaldorDlg::kNoView), S_OK);
    EXPECT_EQ(dialog->m_settings.m_microphoneVolume, 30u);
    EXPECT_EQ(AudioHooks().Value(u"source_0", u"effect:volume\\config"),
              u"volume:0.300000&enable:1");
    EXPECT_EQ(devices[0].level, 1.0);
    ASSERT_EQ(dialog->SetSpeakersEnable(FALSE, 0), S_OK);
    EXPECT_EQ(devices[0].enable, 0);
    ASSERT_EQ(dialog->SetSpeakersVolume(40, 1), S_OK);
    EXPECT_EQ(devices[0].level, 0.4);
    EXPECT_EQ(AudioHooks().Value(u"source_1", u"effect:volume\\config"),
              u"volume:0.400000&enable:0");
    haldor::ui::testing::AdvanceAndPump(0);
    // Only the moves of a view's own controls are told.
    std::vector<std::u16string> told;
    for (const std::u16string& event : client->Events()) {
        if (event.starts_with(u"scenedlg:") || event.starts_with(u"view:")) {
            told.push_back(event);
        }
    }
    EXPECT_EQ(told, (std::vector<std::u16string>{u"scenedlg:0|OnSpkEnableClicked,0|",
                                                 u"view:1|OnSpkVolumeChange,40|"}));
    // The speakers set the sources' level in the final mix.
    const std::u16string mixId = dialog->m_audioSourcesMix->Id().str();
    EXPECT_NE(AudioHooks()
                  .Description(u"finalmix")
                  ->find(u"<object id=\"" + mixId + u"\" level=\"0.400000\" enable=\"0\"/>"),
              std::u16string::npos);
    client.reset();
}

// Sources capture their applications' sound: a stream played into a source's endpoint reaches
// the final mix through the source's mix and the sources mix.
TEST_F(InitialisationTest, AnApplicationsStreamReachesTheFinalMix) {
    Start(false, [](ProbeDialog& d) { d.m_settings.m_experimental.audioengine = 3; });
    ASSERT_TRUE(created);
    ComPtr<CVideoSourceAudioSystem> audio;
    ASSERT_EQ(dialog->CreateSystemAudioSource(audio.GetAddressOf()), S_OK);
    EXPECT_EQ(dialog->CreateSystemAudioSource(nullptr), E_POINTER);
    AudioSystemLink link;
    ASSERT_EQ(link.AttachObject(dialog->m_audioSourcesMix.Get(), audio->Callback()->Id()), S_OK);
    std::optional<companions_testing::SystemAudioHooks> application =
        companions_testing::SystemAudioHooks::Of(audio->Capture());
    ASSERT_TRUE(application);
    ComPtr<IAudioClient> stream;
    ASSERT_EQ(application->CreateStream(MicrophoneMixFormat(dialog->m_settings), &stream), S_OK);
    ASSERT_EQ(application->EnableStream(stream.Get(), true), S_OK);
    const float samples[] = {0.5f, 0.5f, 0.25f, 0.25f};
    std::vector<BYTE> bytes(sizeof(samples));
    std::memcpy(bytes.data(), samples, sizeof(samples));
    ASSERT_EQ(application->PushBuffer(stream.Get(), bytes), S_OK);
    ASSERT_TRUE(application->WaitUntilDelivered());
    EXPECT_EQ(AudioHooks().Levels(u"finalmix"), (std::vector<float>{0.5f, 0.5f}));
    // Let go of, the source's mix leaves the sources mix.
    const std::u16string sourcesMix = dialog->m_audioSourcesMix->Id().str();
    const std::u16string sourceMix = audio->Callback()->Id().str();
    EXPECT_NE(AudioHooks().Description(sourcesMix)->find(sourceMix), std::u16string::npos);
    link.Release();
    EXPECT_EQ(AudioHooks().Description(sourcesMix)->find(sourceMix), std::u16string::npos);
}

// A media file's sound in the audio engine mode: the source's graph plays into the source's own
// system-audio endpoint, whose stream the source's mix sums; the source audible, that mix is in
// the sources mix, which the final mix takes at the speakers' level.
TEST_F(InitialisationTest, AMediaFileSourcesSoundReachesTheFinalMix) {
    haldor::files::testing::ScratchFolder folder;
    const std::filesystem::path tone = folder / "tone.wav";
    const haldor::mediagraph::testing::ClipResult made = haldor::mediagraph::testing::MakeClip(
        haldor::mediagraph::testing::LavfiInput("sine=f=440:r=48000:d=2"), tone.string());
    ASSERT_TRUE(made.made) << made.output;
    ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
    Start(false, [](ProbeDialog& d) { d.m_settings.m_experimental.audioengine = 2; });
    ASSERT_TRUE(created);
    ComPtr<CVideoSource> source;
    ASSERT_EQ(CreateVideoSource(source), S_OK);
    source->owner = dialog.get();
    source->objectId = u"obj-{tone}-1";
    source->keepaudio = 1;  // audible without an item in the shown scene
    source->SetSourceText(haldor::files::testing::ScratchFolder::ModelPath(tone).c_str(),
                          SOURCE_KIND_MEDIA_FILE);
    ASSERT_EQ(source->CreateEngineObject(SOURCE_KIND_MEDIA_FILE, source->item, nullptr), S_OK);
    ASSERT_EQ(source->ApplyVolume(), S_OK);
    ASSERT_EQ(source->graphObject->SetText(u"state\\state", u"running"), S_OK);

    ComPtr<IZorvicAudioSampleReader> finalMix;
    ASSERT_EQ(dialog->m_finalMix.As(&finalMix), S_OK);
    constexpr LONG kHalfSecond = haldor::mediagraph::testing::kAnalysisRate / 2;
    std::vector<float> heard(static_cast<std::size_t>(kHalfSecond) * 2);
    const auto toneLevel = [&] {
        const LONGLONG now = static_cast<LONGLONG>(GetTickCount64()) * 10000;
        EXPECT_EQ(finalMix->ReadSamples(now - 6000000, kHalfSecond, heard.data()), S_OK);
        return haldor::mediagraph::testing::ToneAmplitude(
            heard.data(), kHalfSecond, 440.0, haldor::mediagraph::testing::kAnalysisRate, 2);
    };
    // ffmpeg's sine sounds at an eighth of full scale; the source, the speakers and the final
    // mix pass it on at full level.
    EXPECT_TRUE(haldor::testing::StepTheClockUntil(
        [&] { return std::abs(toneLevel() - 0.125) < 0.01; }, 10))
        << toneLevel();
    // Muted, the source leaves the sources mix: the final mix no longer hears it.
    source->mute = 1;
    ASSERT_EQ(source->ApplyVolume(), S_OK);
    EXPECT_TRUE(haldor::testing::StepTheClockUntil([&] { return toneLevel() < 0.001; }, 10))
        << toneLevel();
    source->Unload();
}

}  // namespace
