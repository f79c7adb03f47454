#include <fstream>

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
#include "engines/mediagraph/media_probe_test_files.h"
#include "platform/com/task_mem.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/dshow/dshow_classes.h"
#include "platform/environment/environment_test_support.h"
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

TEST_F(CompanionsTest, TheCaptureCardCompanionCanBeMissing) {
    companions_testing::SetCaptureCardCreatable(false);
    ComPtr<IDeckLinkCompanion> companion;
    EXPECT_EQ(
        CoCreateInstance(CLSID_DeckLinkCompanion, nullptr, CLSCTX_ALL, uuidof<IDeckLinkCompanion>(),
                         reinterpret_cast<void**>(companion.GetAddressOf())),
        REGDB_E_CLASSNOTREG);
    EXPECT_EQ(companion, nullptr);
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
    companions_testing::SetRunningGames(u"<configuration><src pid=\"12\"/></configuration>");
    ASSERT_EQ(supplier->GetConfiguration(0, &xml), S_OK);
    EXPECT_EQ(Take(xml), u"<configuration><src pid=\"12\"/></configuration>");
    EXPECT_EQ(supplier->Initialize(u""), E_INVALIDARG);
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
        ++connects;
        return S_OK;
    }
    HRESULT OnGameDisconnect() override {
        ++disconnects;
        return S_OK;
    }
    int connects = 0;
    int disconnects = 0;
};

TEST_F(CompanionsTest, GameControlTellsItsCallbackOfItsGame) {
    auto control = Create<IZorvicGameControl>(CLSID_ZorvicGameControl);
    ComPtr<RecordingGameCallback> callback(new RecordingGameCallback);
    EXPECT_EQ(control->StartControl(0), E_UNEXPECTED);
    EXPECT_EQ(control->Connect(77, nullptr, nullptr), E_INVALIDARG);
    ASSERT_EQ(control->Connect(77, u"{unique}", callback.Get()), S_OK);

    companions_testing::SimulateGameConnect(78);
    companions_testing::SimulateGameConnect(77);
    companions_testing::SimulateGameLeave(77);
    EXPECT_EQ(callback->connects, 1);
    EXPECT_EQ(callback->disconnects, 1);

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
    companions_testing::SimulateGameConnect(77);
    EXPECT_EQ(callback->connects, 1);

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

TEST_F(CompanionsTest, MediaInformationAnswersFromFileHeaders) {
    environment::testing::TemporaryFolder folder;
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
