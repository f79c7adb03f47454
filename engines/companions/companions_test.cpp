#include <fstream>
#include <functional>
#include <thread>

#include "common/xml/xml_dom.h"
#include "engines/audio/audio_engine.h"
#include "engines/companions/audio_proxy_channel.h"
#include "engines/companions/camera_consumers.h"
#include "engines/companions/capture_card_companion.h"
#include "engines/companions/companions_test_support.h"
#include "engines/companions/configuration_supplier.h"
#include "engines/companions/game_control.h"
#include "engines/companions/media_information.h"
#include "engines/companions/noise_suppression_probe.h"
#include "engines/companions/process_id_object.h"
#include "engines/engine_support/media_probe_test_files.h"
#include "engines/engine_support/simulated_games_testing.h"
#include "platform/clock/clock_testing.h"
#include "platform/com/task_mem.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/dshow/dshow_classes.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/text/convert.h"

namespace haldor::companions::testing {
namespace {

TEST_F(CompanionsTest, TheProcessIdObjectKeepsItsText) {
    auto object = Create<IZorvicProcessId>(CLSID_ZorvicProcessId);
    EXPECT_EQ(object->SetProcessText(u"pid-4242"), S_OK);
    EXPECT_EQ(object->SetProcessText(nullptr), E_POINTER);
    EXPECT_EQ(companions_testing::ProcessIdText(object.Get()), u"pid-4242");
    EXPECT_EQ(companions_testing::Journal().EntriesOf("SetProcessText")[0],
              (JournalEntry{"ProcessId", "SetProcessText", "pid-4242", S_OK}));
}

TEST_F(CompanionsTest, TheGameCaptureParameterObjectKeepsNamedValues) {
    auto params = Create<IZorvicGameCaptureParams>(CLSID_ZorvicGameCaptureParams);
    EXPECT_EQ(params->SetInt(u"params\\idealwidth", 1280), S_OK);
    EXPECT_EQ(params->SetInt(u"params\\idealwidth", 1920), S_OK);
    EXPECT_EQ(params->SetInt(nullptr, 1), E_POINTER);
    LONG value = 0;
    EXPECT_EQ(params->GetInt(u"params\\idealwidth", &value), S_OK);
    EXPECT_EQ(value, 1920);
    EXPECT_EQ(params->GetInt(u"params\\gsencode", &value), E_INVALIDARG);
    EXPECT_EQ(companions_testing::Journal().EntriesOf("SetInt")[0],
              (JournalEntry{"GameCaptureParams", "SetInt", "params\\idealwidth,1280", S_OK}));
}

TEST_F(CompanionsTest, CameraConsumersAnswerFromTheCatalogue) {
    auto consumers = Create<IZorvicCameraConsumers>(CLSID_ZorvicCameraConsumers);
    BSTR text = nullptr;
    ASSERT_EQ(consumers->GetActiveProcess(kCamera, &text), S_OK);
    EXPECT_EQ(Take(text), u"pid:300");
    LONG speed = 0;
    ASSERT_EQ(consumers->GetUsbSpeed(kCamera, &speed, &text), S_OK);
    EXPECT_EQ(speed, 3);
    EXPECT_EQ(Take(text), u"USB 3.0");
    ASSERT_EQ(consumers->GetConsumers(kCamera, &text), S_OK);
    EXPECT_EQ(Take(text), u"pid:200,active:0|pid:300,active:1");
    ASSERT_EQ(consumers->GetAssociatedAudioDevice(kCamera, &text), S_OK);
    EXPECT_EQ(Take(text), kMicrophone);

    // A device without consumers has no active process; one without audio has no association.
    ASSERT_EQ(consumers->GetActiveProcess(kMicrophone, &text), S_OK);
    EXPECT_EQ(Take(text), u"");
    EXPECT_EQ(consumers->GetAssociatedAudioDevice(kMicrophone, &text), E_NOTFOUND);

    constexpr char16_t kGone[] = u"@device:pnp:gone";
    EXPECT_EQ(consumers->GetActiveProcess(kGone, &text), E_NOTFOUND);
    EXPECT_EQ(consumers->GetUsbSpeed(kGone, &speed, &text), E_NOTFOUND);
    EXPECT_EQ(consumers->GetConsumers(kGone, &text), E_NOTFOUND);
    EXPECT_EQ(consumers->GetAssociatedAudioDevice(kGone, &text), E_NOTFOUND);
    EXPECT_EQ(consumers->GetUsbSpeed(kCamera, nullptr, &text), E_POINTER);
    EXPECT_EQ(text, nullptr);
}

TEST_F(CompanionsTest, DragAndDropWrappingIsKeptPerWindow) {
    auto consumers = Create<IZorvicCameraConsumers>(CLSID_ZorvicCameraConsumers);
    HWND first = reinterpret_cast<HWND>(0x100);
    HWND second = reinterpret_cast<HWND>(0x200);
    BOOL enabled = TRUE;
    ASSERT_EQ(consumers->IsDragDropWrappingEnabled(first, &enabled), S_OK);
    EXPECT_FALSE(enabled);
    ASSERT_EQ(consumers->EnableDragDropWrapping(first, TRUE), S_OK);
    ASSERT_EQ(consumers->IsDragDropWrappingEnabled(first, &enabled), S_OK);
    EXPECT_TRUE(enabled);
    ASSERT_EQ(consumers->IsDragDropWrappingEnabled(second, &enabled), S_OK);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(consumers->EnableDragDropWrapping(nullptr, TRUE), E_INVALIDARG);
}

TEST_F(CompanionsTest, ScriptedFailuresHitTheirOperationAndKindOnly) {
    companions_testing::Failures().Add("GetUsbSpeed", E_ACCESSDENIED, 1, "CameraConsumers");
    companions_testing::Failures().Add("IsSupported", E_FAIL, 1, "SomethingElse");
    auto consumers = Create<IZorvicCameraConsumers>(CLSID_ZorvicCameraConsumers);
    auto probe = Create<IZorvicNoiseSuppressionProbe>(CLSID_ZorvicNoiseSuppressionProbe);
    LONG speed = 0;
    BSTR text = nullptr;
    EXPECT_EQ(consumers->GetUsbSpeed(kCamera, &speed, &text), E_ACCESSDENIED);
    EXPECT_EQ(consumers->GetUsbSpeed(kCamera, &speed, &text), S_OK);
    SysFreeString(text);
    EXPECT_EQ(probe->IsSupported(), HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED));
    companions_testing::SetNoiseSuppressionSupport(S_OK);
    EXPECT_EQ(probe->IsSupported(), S_OK);
    EXPECT_EQ(companions_testing::Journal().EntriesOf("GetUsbSpeed").size(), 2u);
}

TEST_F(CompanionsTest, TheCaptureCardCompanionKnowsDeckLinkDevicesAndPlayouts) {
    RegisterDirectShowClasses();
    companions_testing::SetDeckLinkDeviceText(kCamera, u"DeckLink Duo (1)");
    ComPtr<IDeckLinkCompanion> companion = Create<IDeckLinkCompanion>(CLSID_DeckLinkCompanion);
    WCHAR* text = nullptr;
    ASSERT_EQ(companion->GetDeviceText(kCamera, &text), S_OK);
    EXPECT_EQ(std::u16string(text), u"DeckLink Duo (1)");
    CoTaskMemFree(text);
    ASSERT_EQ(companion->GetDeviceText(kPlayout, &text), S_OK);
    EXPECT_EQ(std::u16string(text), u"DeckLink Mini Monitor");
    CoTaskMemFree(text);
    EXPECT_EQ(companion->GetDeviceText(kMicrophone, &text), E_FAIL);
    EXPECT_EQ(text, nullptr);

    ComPtr<ICaptureCardCompanion> full;
    ASSERT_EQ(companion.As(&full), S_OK);
    ComPtr<IUnknown> collection;
    ASSERT_EQ(full->GetPlayoutDevices(collection.GetAddressOf()), S_OK);
    ComPtr<IEnumMoniker> monikers;
    ASSERT_EQ(collection.As(&monikers), S_OK);
    IMoniker* moniker = nullptr;
    ULONG fetched = 0;
    ASSERT_EQ(monikers->Next(1, &moniker, &fetched), S_OK);
    LPOLESTR name = nullptr;
    ASSERT_EQ(moniker->GetDisplayName(nullptr, nullptr, &name), S_OK);
    EXPECT_EQ(std::u16string(name), kPlayout);
    CoTaskMemFree(name);
    moniker->Release();
    EXPECT_EQ(monikers->Next(1, &moniker, &fetched), S_FALSE);
}

TEST_F(CompanionsTest, TheObjectsOfMissingDevicesCanBeSwitchedOffAndOn) {
    const struct {
        const char* kind;
        const CLSID* classId;
        bool byDefault;
        void (*set)(bool);
    } cases[] = {
        {"CaptureCard", &CLSID_DeckLinkCompanion, true,
         companions_testing::SetCaptureCardCreatable},
        {"CaptureBox", &CLSID_GameCaptureHdSource, false,
         companions_testing::SetCaptureBoxCreatable},
        {"CameraConsumers", &CLSID_ZorvicCameraConsumers, true,
         companions_testing::SetCameraConsumersCreatable},
    };
    auto create = [](const CLSID& classId) {
        ComPtr<IUnknown> object;
        const HRESULT hr = CoCreateInstance(classId, nullptr, CLSCTX_ALL, uuidof<IUnknown>(),
                                            reinterpret_cast<void**>(object.GetAddressOf()));
        EXPECT_EQ(object != nullptr, SUCCEEDED(hr));
        return hr;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(create(*c.classId), c.byDefault ? S_OK : REGDB_E_CLASSNOTREG);
        c.set(!c.byDefault);
        EXPECT_EQ(create(*c.classId), c.byDefault ? REGDB_E_CLASSNOTREG : S_OK);
        c.set(c.byDefault);
    }
    EXPECT_EQ(companions_testing::LiveObjects().Count(), 0u);
}

TEST_F(CompanionsTest, TheConfigurationSupplierAnswersAfterItsInitialisation) {
    auto supplier = Create<IZorvicConfigurationSupplier>(CLSID_ZorvicConfigurationSupplier);
    BSTR xml = nullptr;
    EXPECT_EQ(supplier->GetConfiguration(0, &xml), E_UNEXPECTED);
    companions_testing::Failures().Add("Initialize", E_FAIL, 1, "ConfigurationSupplier");
    EXPECT_EQ(supplier->Initialize(u"{unique}"), E_FAIL);
    ASSERT_EQ(supplier->Initialize(u"{unique}"), S_OK);
    ASSERT_EQ(supplier->GetConfiguration(0, &xml), S_OK);
    EXPECT_EQ(Take(xml), u"<configuration/>");
    EXPECT_EQ(supplier->Initialize(u""), E_INVALIDARG);
}

// A simulated game as the host would name its capture pipe.
engines::SimulatedGame Game(DWORD pid, bool connected) {
    engines::SimulatedGame game;
    game.pid = pid;
    game.pipeName = u"\\\\.\\pipe\\uid_ZorvicGameSource_pid" + Utf8ToUtf16(std::to_string(pid));
    game.imagePath = u"C:\\Games\\race.exe";
    game.width = 640;
    game.height = 480;
    game.connected = connected;
    return game;
}

// The supplier's answer, parsed.
xml::DocumentPtr RunningGames(IZorvicConfigurationSupplier* supplier) {
    BSTR text = nullptr;
    EXPECT_EQ(supplier->GetConfiguration(0, &text), S_OK);
    std::u16string xml(text == nullptr ? u"" : text);
    SysFreeString(text);
    xml::DocumentPtr document = xml::Document::Create();
    EXPECT_EQ(document->LoadXml(xml), S_OK) << Utf16ToUtf8(xml);
    return document;
}

std::u16string AttributeOf(const xml::Node& element, std::u16string_view name) {
    xml::Node attribute = element.Attribute(name);
    return attribute ? attribute.Text().str() : u"(absent)";
}

TEST_F(CompanionsTest, TheConfigurationSupplierListsTheConnectedGames) {
    ManualClock clock(5000);
    engines::SimulatedGame running = Game(300, true);
    running.handle = 18446744073709551615ull;
    running.window = reinterpret_cast<HWND>(0x12345678ABull);
    running.graphicsInterface = u"D3D11";
    running.windowName = u"Race <1> & \"Co\"";
    running.width = 1920;
    running.height = 1080;
    engines::SimulatedGame frozen = Game(302, true);
    frozen.frozen = true;
    frozen.lastFrameTick = 1000;
    frozen.graphicsInterface = u"OpenGL";
    frozen.windowName = u"Frozen";
    ASSERT_TRUE(engines_testing::SetSimulatedGame(running));
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(301, false)));  // not listed
    ASSERT_TRUE(engines_testing::SetSimulatedGame(frozen));

    auto supplier = Create<IZorvicConfigurationSupplier>(CLSID_ZorvicConfigurationSupplier);
    ASSERT_EQ(supplier->Initialize(u"{unique}"), S_OK);
    ManualClock::Advance(2500);
    xml::DocumentPtr document = RunningGames(supplier.Get());
    xml::Node list = document->DocumentElement();
    EXPECT_EQ(list.Name().str(), u"configuration");
    ASSERT_EQ(list.ChildElementCount(u"src"), 2);

    struct Expected {
        const char16_t* name;
        std::u16string first;
        std::u16string second;
    };
    const Expected attributes[] = {
        {u"pid", u"300", u"302"},
        {u"handle", u"18446744073709551615", u"0"},
        {u"hwnd", u"78187493547", u"0"},
        {u"GapiType", u"D3D11", u"OpenGL"},
        {u"width", u"1920", u"640"},
        {u"height", u"1080", u"480"},
        {u"wndname", u"Race <1> & \"Co\"", u"Frozen"},
        {u"lastframets", u"7500", u"1000"},  // a running game's last frame is now
    };
    for (const Expected& expected : attributes) {
        SCOPED_TRACE(Utf16ToUtf8(expected.name));
        EXPECT_EQ(AttributeOf(list.ChildElement(u"src", 0), expected.name), expected.first);
        EXPECT_EQ(AttributeOf(list.ChildElement(u"src", 1), expected.name), expected.second);
    }

    // The list follows the registry.
    ASSERT_TRUE(engines_testing::RemoveSimulatedGame(300));
    document = RunningGames(supplier.Get());
    ASSERT_EQ(document->DocumentElement().ChildElementCount(u"src"), 1);
    EXPECT_EQ(AttributeOf(document->DocumentElement().ChildElement(u"src"), u"pid"), u"302");
}

TEST_F(CompanionsTest, ATextATestSetWinsOverTheGamesUntilTheCompanionsAreReset) {
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(300, true)));
    auto supplier = Create<IZorvicConfigurationSupplier>(CLSID_ZorvicConfigurationSupplier);
    ASSERT_EQ(supplier->Initialize(u"{unique}"), S_OK);
    BSTR xml = nullptr;
    companions_testing::SetRunningGames(u"<configuration><src pid=\"12\"/></configuration>");
    ASSERT_EQ(supplier->GetConfiguration(0, &xml), S_OK);
    EXPECT_EQ(Take(xml), u"<configuration><src pid=\"12\"/></configuration>");
    companions_testing::SetRunningGames(u"not even XML");
    ASSERT_EQ(supplier->GetConfiguration(0, &xml), S_OK);
    EXPECT_EQ(Take(xml), u"not even XML");

    companions_testing::ResetCompanions();
    xml::DocumentPtr document = RunningGames(supplier.Get());
    ASSERT_EQ(document->DocumentElement().ChildElementCount(u"src"), 1);
    EXPECT_EQ(AttributeOf(document->DocumentElement().ChildElement(u"src"), u"pid"), u"300");
}

TEST_F(CompanionsTest, TheConfigurationSupplierReportsAGameItCannotWrite) {
    engines::SimulatedGame game = Game(300, true);
    game.windowName = std::u16string(u"bad\0name", 8);
    ASSERT_TRUE(engines_testing::SetSimulatedGame(game));
    auto supplier = Create<IZorvicConfigurationSupplier>(CLSID_ZorvicConfigurationSupplier);
    ASSERT_EQ(supplier->Initialize(u"{unique}"), S_OK);
    BSTR xml = nullptr;
    EXPECT_EQ(supplier->GetConfiguration(0, &xml), E_INVALIDARG);
    EXPECT_EQ(xml, nullptr);
}

TEST_F(CompanionsTest, TheAudioProxyChannelHandsOutItsSoundObjects) {
    auto proxy = Create<IZorvicAudioProxy>(CLSID_ZorvicAudioProxyChannel);
    ComPtr<IZorvicAudioProxyChannel> channel;
    ASSERT_EQ(proxy.As(&channel), S_OK);
    BSTR text = nullptr;
    EXPECT_EQ(channel->GetChannel(&text), E_UNEXPECTED);
    ASSERT_EQ(channel->SetProxyName(u"Zorvic_AudioProxy_0A1B"), S_OK);
    ASSERT_EQ(channel->GetChannel(&text), S_OK);
    EXPECT_EQ(Take(text), u"Zorvic_AudioProxy_0A1B");

    WAVEFORMATEX format{3, 2, 44100, 352800, 8, 32, 0};
    EXPECT_EQ(proxy->SetFormat(&format), S_OK);
    // Up to as many channels as the audio engine mixes.
    WAVEFORMATEX widest{3, 32, 44100, 44100 * 128, 128, 32, 0};
    EXPECT_EQ(proxy->SetFormat(&widest), S_OK);
    WAVEFORMATEX tooWide{3, 33, 44100, 44100 * 132, 132, 32, 0};
    EXPECT_EQ(proxy->SetFormat(&tooWide), E_INVALIDARG);
    format.nChannels = 0;
    EXPECT_EQ(proxy->SetFormat(&format), E_INVALIDARG);

    ComPtr<IUnknown> source, again, audio, otherAudio, device, sameDevice;
    ASSERT_EQ(proxy->GetCustomSoundSource(source.GetAddressOf()), S_OK);
    ASSERT_EQ(proxy->GetCustomSoundSource(again.GetAddressOf()), S_OK);
    EXPECT_EQ(source, again);
    ASSERT_EQ(proxy->GetSourceCustomAudio(audio.GetAddressOf()), S_OK);
    ASSERT_EQ(proxy->GetSourceCustomAudio(otherAudio.GetAddressOf()), S_OK);
    EXPECT_NE(audio, otherAudio) << "each source gets its own";
    ASSERT_EQ(proxy->GetRenderDevice(device.GetAddressOf()), S_OK);
    ASSERT_EQ(proxy->GetRenderDevice(sameDevice.GetAddressOf()), S_OK);
    EXPECT_EQ(device, sameDevice);

    // The sound source feeds an audio-engine "custom" object.
    ASSERT_TRUE(SUCCEEDED(RegisterAudioEngineClasses()));
    ComPtr<IZorvicAudioEngine> engine;
    ASSERT_EQ(
        CoCreateInstance(CLSID_ZorvicAudioEngine, nullptr, CLSCTX_ALL, uuidof<IZorvicAudioEngine>(),
                         reinterpret_cast<void**>(engine.GetAddressOf())),
        S_OK);
    ComPtr<IZorvicAudioObject> object;
    ASSERT_EQ(engine->CreateObject(u"<object id=\"proxy\" source=\"custom\"/>", source.Get(),
                                   object.GetAddressOf()),
              S_OK);
    ComPtr<IZorvicAudioEnginePushSource> pushSource;
    ASSERT_EQ(source.As(&pushSource), S_OK);
    ComPtr<IZorvicAudioEngineSink> sink;
    ASSERT_EQ(pushSource->GetSink(sink.GetAddressOf()), S_OK);
    EXPECT_TRUE(sink);
    sink.Reset();
    object.Reset();
    ASSERT_EQ(pushSource->GetSink(sink.GetAddressOf()), S_OK);
    EXPECT_FALSE(sink) << "the released object took its sink back";
    EXPECT_EQ(companions_testing::Journal().CountOf("SetSink"), 2u);
}

class RecordingGameCallback final : public ComObject<IZorvicGameSourceControlCB> {
public:
    HRESULT OnGameConnect() override {
        Heard();
        ++connects;
        return S_OK;
    }
    HRESULT OnGameDisconnect() override {
        Heard();
        ++disconnects;
        return S_OK;
    }
    int connects = 0;
    int disconnects = 0;
    std::vector<std::thread::id> threads;
    // When set: the component the callback belongs to, which it asks for its process, as a host
    // may do from within a call.
    IZorvicGameControl* control = nullptr;
    std::vector<DWORD> processes;

private:
    void Heard() {
        threads.push_back(std::this_thread::get_id());
        DWORD process = 0;
        if (control != nullptr && control->GetConnectedProcess(&process) == S_OK) {
            processes.push_back(process);
        }
    }
};

TEST_F(CompanionsTest, GameControlTellsItsCallbackOfItsGame) {
    auto control = Create<IZorvicGameControl>(CLSID_ZorvicGameControl);
    ComPtr<RecordingGameCallback> callback(new RecordingGameCallback);
    EXPECT_EQ(control->StartControl(0), E_UNEXPECTED);
    EXPECT_EQ(control->Connect(77, nullptr, nullptr), E_INVALIDARG);
    ASSERT_EQ(control->Connect(77, u"{unique}", callback.Get()), S_OK);

    engines::SimulatedGame frozen = Game(77, true);
    frozen.frozen = true;
    struct Step {
        const char* what;
        std::function<bool()> change;
        int connects;
        int disconnects;
    };
    const Step steps[] = {
        {"another game connects", [] { return engines_testing::SetSimulatedGame(Game(78, true)); },
         0, 0},
        {"the game appears unconnected",
         [] { return engines_testing::SetSimulatedGame(Game(77, false)); }, 0, 0},
        {"the game connects", [] { return engines_testing::SetSimulatedGame(Game(77, true)); }, 1,
         0},
        {"it freezes, still connected",
         [&frozen] { return engines_testing::SetSimulatedGame(frozen); }, 1, 0},
        {"it leaves", [] { return engines_testing::SetSimulatedGame(Game(77, false)); }, 1, 1},
        {"it connects again", [] { return engines_testing::SetSimulatedGame(Game(77, true)); }, 2,
         1},
        {"it is removed", [] { return engines_testing::RemoveSimulatedGame(77); }, 2, 2},
        {"another game is removed", [] { return engines_testing::RemoveSimulatedGame(78); }, 2, 2},
        {"it comes back connected",
         [] { return engines_testing::SetSimulatedGame(Game(77, true)); }, 3, 2},
        {"every game is cleared",
         [] {
             engines_testing::ClearSimulatedGames();
             return true;
         },
         3, 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(step.change());
        EXPECT_EQ(callback->connects, step.connects);
        EXPECT_EQ(callback->disconnects, step.disconnects);
    }

    EXPECT_EQ(control->StartControl(0), S_OK);
    EXPECT_EQ(control->SetTargetWindow(reinterpret_cast<HWND>(0x3456)), S_OK);
    EXPECT_EQ(control->SetCursorModule(u"C:\\game\\cursors.dll"), S_OK);
    EXPECT_EQ(control->SetCursorById(101), S_OK);
    EXPECT_EQ(control->SetSystemCursor(32512), S_OK);
    EXPECT_EQ(control->StopControl(0), S_OK);

    // Dropped: the game's comings and goings reach nobody.
    ASSERT_EQ(control->Connect(0, nullptr, nullptr), S_OK);
    DWORD process = 1;
    ASSERT_EQ(control->GetConnectedProcess(&process), S_OK);
    EXPECT_EQ(process, 0u);
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(77, true)));
    EXPECT_EQ(callback->connects, 3);

    std::vector<std::string> calls;
    for (const JournalEntry& entry : companions_testing::Journal().Entries()) {
        if (entry.object == "GameControl" && entry.result == S_OK) {
            calls.push_back(entry.operation + "(" + entry.arguments + ")");
        }
    }
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "Connect(77,{unique},callback)", "StartControl(0)",
                         "SetTargetWindow(13398)", "SetCursorModule(C:\\game\\cursors.dll)",
                         "SetCursorById(101)", "SetSystemCursor(32512)", "StopControl(0)",
                         "Connect(0,(null),(null))", "GetConnectedProcess()"}));
}

// A game already connected when the component connects to it is the starting point: only its
// leaving is told. The calls come on the thread that changed the registry, and the callback may
// call the component back.
TEST_F(CompanionsTest, GameControlTellsLaterChangesOnTheChangingThread) {
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(77, true)));
    auto control = Create<IZorvicGameControl>(CLSID_ZorvicGameControl);
    ComPtr<RecordingGameCallback> callback(new RecordingGameCallback);
    callback->control = control.Get();
    ASSERT_EQ(control->Connect(77, u"{unique}", callback.Get()), S_OK);
    EXPECT_EQ(callback->connects, 0);

    std::thread::id changer;
    std::thread thread([&changer] {
        changer = std::this_thread::get_id();
        engines_testing::SetSimulatedGame(Game(77, false));
    });
    thread.join();
    EXPECT_EQ(callback->disconnects, 1);
    ASSERT_EQ(callback->threads.size(), 1u);
    EXPECT_EQ(callback->threads[0], changer);
    EXPECT_EQ(callback->processes, std::vector<DWORD>{77});
    callback->control = nullptr;
}

TEST_F(CompanionsTest, AReleasedGameControlTellsNobody) {
    auto control = Create<IZorvicGameControl>(CLSID_ZorvicGameControl);
    ComPtr<RecordingGameCallback> callback(new RecordingGameCallback);
    ASSERT_EQ(control->Connect(77, u"{unique}", callback.Get()), S_OK);
    control.Reset();
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(77, true)));
    ASSERT_TRUE(engines_testing::RemoveSimulatedGame(77));
    EXPECT_EQ(callback->connects, 0);
    EXPECT_EQ(callback->disconnects, 0);
}

TEST_F(CompanionsTest, MediaInformationAnswersFromFileHeaders) {
    haldor::testing::TemporaryFolder folder;
    std::string path = (folder.path() / "tone.wav").string();
    std::ofstream(path, std::ios::binary)
        << mediagraph::testing_files::WavBytes(2, 44100, 16, 176400);
    auto information = Create<IZorvicMediaInformation>(CLSID_ZorvicMediaInformation);
    BSTR text = nullptr;
    ASSERT_EQ(information->GetFileInfo(Utf8ToUtf16(path).c_str(), &text), S_OK);
    EXPECT_EQ(Take(text),
              u"<fileinfo duration=\"10000000\"><audio channels=\"2\" samplespersec=\"44100\" "
              u"bits=\"16\"/></fileinfo>");

    std::string garbage = (folder.path() / "garbage.wav").string();
    std::ofstream(garbage, std::ios::binary) << "RIFF\x10\x00";
    EXPECT_EQ(information->GetFileInfo(Utf8ToUtf16(garbage).c_str(), &text),
              HRESULT_FROM_WIN32(ERROR_BAD_FORMAT));
    std::u16string missing = Utf8ToUtf16((folder.path() / "missing.wav").string());
    EXPECT_EQ(information->GetFileInfo(missing.c_str(), &text),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(information->GetFileInfo(nullptr, &text), E_POINTER);
}

}  // namespace
}  // namespace haldor::companions::testing
