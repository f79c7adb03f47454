#include <cstring>

#include "engines/audio/audio_engine_core.h"
#include "engines/audio/audio_engine_test_support.h"
#include "platform/coreaudio/core_audio_interfaces.h"

namespace haldor::audio::testing {
namespace {

std::vector<std::string> Operations(CallJournal& journal) {
    std::vector<std::string> operations;
    for (const JournalEntry& entry : journal.Entries()) {
        operations.push_back(entry.operation);
    }
    return operations;
}

TEST_F(AudioEngineTest, TakesTheHostsInitialisationInOrder) {
    ComPtr<RecordingPushSource> clock(new RecordingPushSource);
    WAVEFORMATEX format = FloatFormat(2, 44100);
    EXPECT_EQ(engine->SetNotificationWindow(reinterpret_cast<HWND>(0x1234), 1053, 0), S_OK);
    EXPECT_EQ(engine->AttachObject(u"clock", 0, clock.Get()), S_OK);
    EXPECT_EQ(engine->SetFormat(&format), S_OK);
    EXPECT_EQ(engine->SetCaptureLatency(100 * 10000, u"<Buffer Repeat=\"1000000\"/>"), S_OK);
    EXPECT_EQ(engine->Switch(1), S_OK);

    EXPECT_EQ(Operations(hooks->Journal()),
              (std::vector<std::string>{"SetNotificationWindow", "AttachObject", "SetFormat",
                                        "SetCaptureLatency", "Switch"}));
    EXPECT_EQ(hooks->Journal().EntriesOf("SetFormat")[0].arguments,
              "tag=3 channels=2 rate=44100 bits=32 align=8");
    EXPECT_EQ(hooks->Format().nSamplesPerSec, 44100u);
    EXPECT_EQ(hooks->CaptureLatency(), 1000000);
    EXPECT_EQ(hooks->CaptureLatencyOptions(), u"<Buffer Repeat=\"1000000\"/>");
    EXPECT_EQ(hooks->NamedObject(u"clock").Get(), static_cast<IUnknown*>(clock.Get()));
    EXPECT_TRUE(hooks->WorkerRunning());

    EXPECT_EQ(engine->AttachObject(u"clock", 0, nullptr), S_OK);
    EXPECT_EQ(hooks->NamedObject(u"clock"), nullptr);
    EXPECT_EQ(engine->Switch(0), S_OK);
    EXPECT_FALSE(hooks->WorkerRunning());
}

TEST_F(AudioEngineTest, AcceptsOnlyFloatMixFormatsThatAddUp) {
    struct Case {
        const char* what;
        WAVEFORMATEX format;
        HRESULT result;
    };
    WAVEFORMATEX pcm = FloatFormat(2);
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    WAVEFORMATEX sixteenBits = FloatFormat(2);
    sixteenBits.wBitsPerSample = 16;
    WAVEFORMATEX badAlign = FloatFormat(2);
    badAlign.nBlockAlign = 4;
    WAVEFORMATEX noRate = FloatFormat(2, 0);
    Case cases[] = {
        {"stereo", FloatFormat(2), S_OK},
        {"as many channels as the mix takes", FloatFormat(32), S_OK},
        {"one channel more", FloatFormat(33), E_INVALIDARG},
        {"5.1", FloatFormat(6), S_OK},
        {"pcm", pcm, E_INVALIDARG},
        {"16 bits", sixteenBits, E_INVALIDARG},
        {"block align", badAlign, E_INVALIDARG},
        {"no channels", FloatFormat(0), E_INVALIDARG},
        {"absurd channels", FloatFormat(4000), E_INVALIDARG},
        {"no rate", noRate, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine->SetFormat(&c.format), c.result) << c.what;
    }
    EXPECT_EQ(hooks->Format().nChannels, 6) << "refused formats leave the last good one";
    EXPECT_EQ(engine->SetFormat(nullptr), E_POINTER);
    EXPECT_EQ(engine->SetCaptureLatency(-1, nullptr), E_INVALIDARG);
}

TEST_F(AudioEngineTest, ObjectsAnswerTheirDescriptionsValues) {
    ComPtr<IZorvicAudioObject> microphone = Create(MicrophoneDescription(u"0.750000"));
    ASSERT_TRUE(microphone);
    EXPECT_EQ(ReadText(microphone.Get(), u"id"), u"source_0");
    EXPECT_EQ(ReadText(microphone.Get(), u"tag"), u"microphone");
    EXPECT_EQ(ReadText(microphone.Get(), u"effect:volume\\config"), u"volume:0.750000&enable:1");

    LONG flag = 7;
    EXPECT_EQ(microphone->ReadFlag(u"custom\\mixtrack", &flag), S_FALSE);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(microphone->SetText(u"custom\\mixtrack", u"0"), S_OK);
    EXPECT_EQ(microphone->ReadFlag(u"custom\\mixtrack", &flag), S_OK);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(microphone->SetText(u"custom\\name", u"Mic & more"), S_OK);

    BSTR text = nullptr;
    EXPECT_EQ(microphone->ReadText(u"custom\\missing", &text), E_NOTFOUND);
    EXPECT_EQ(text, nullptr);
    ASSERT_EQ(microphone->GetDescription(&text), S_OK);
    std::u16string description(text);
    SysFreeString(text);
    EXPECT_NE(description.find(u"<custom mixtrack=\"0\" name=\"Mic &amp; more\"/>"),
              std::u16string::npos)
        << std::string(description.begin(), description.end());
    EXPECT_EQ(hooks->Value(u"source_0", u"custom\\name"), u"Mic & more");
}

TEST_F(AudioEngineTest, MixesScaleTheirChildrenByLevelSwitchAndVolume) {
    hooks->SetSourceLevels(u"default:1", {0.5f, 0.25f});
    hooks->SetSourceLevels(u"default", {1.0f, 1.0f});
    ComPtr<IZorvicAudioObject> microphone = Create(MicrophoneDescription(u"0.500000"));
    ComPtr<IZorvicAudioObject> speakers = Create(
        u"<object id=\"source_1\" source=\"default\" tag=\"speakers\">"
        u"<effect id=\"volume\" name=\"volume\" config=\"volume:1.000000&amp;enable:0\"/>"
        u"</object>");
    ComPtr<IZorvicAudioObject> finalMix = Create(
        u"<object id=\"finalmix\" source=\"mix\">"
        u"<object id=\"source_0\" level=\"1\" enable=\"1\"/>"
        u"<object id=\"source_1\" level=\"0.500000\" enable=\"1\"/></object>");

    EXPECT_EQ(hooks->Levels(u"source_0"), (std::vector<float>{0.25f, 0.125f}));
    EXPECT_EQ(hooks->Levels(u"source_1"), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(hooks->Levels(u"finalmix"), (std::vector<float>{0.25f, 0.125f}));

    // The speakers' volume switched on: they enter the mix at the child's level 0.5.
    ASSERT_EQ(speakers->SetText(u"effect:volume\\config", u"volume:1.000000&enable:1"), S_OK);
    EXPECT_EQ(hooks->Levels(u"finalmix"), (std::vector<float>{0.75f, 0.625f}));

    // Re-applied with the speakers child switched off.
    ASSERT_EQ(finalMix->Update(u"<object id=\"finalmix\" source=\"mix\">"
                               u"<object id=\"source_0\" level=\"1\" enable=\"1\"/>"
                               u"<object id=\"source_1\" level=\"1\" enable=\"0\"/></object>",
                               nullptr),
              S_OK);
    EXPECT_EQ(hooks->Levels(u"finalmix"), (std::vector<float>{0.25f, 0.125f}));
}

TEST_F(AudioEngineTest, AMixThatNamesItselfDoesNotLoop) {
    hooks->SetSourceLevels(u"default", {0.5f, 0.5f});
    ComPtr<IZorvicAudioObject> speakers = Create(u"<object id=\"s\" source=\"default\"/>");
    ComPtr<IZorvicAudioObject> a =
        Create(u"<object id=\"a\" source=\"mix\"><object id=\"b\"/><object id=\"s\"/></object>");
    ComPtr<IZorvicAudioObject> b =
        Create(u"<object id=\"b\" source=\"mix\"><object id=\"a\"/><object id=\"b\"/></object>");
    EXPECT_EQ(hooks->Levels(u"a"), (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(hooks->Levels(u"b"), (std::vector<float>{0.5f, 0.5f}));
}

TEST_F(AudioEngineTest, RefusedChangesLeaveTheObjectAsItWas) {
    ComPtr<IZorvicAudioObject> microphone = Create(MicrophoneDescription());
    EXPECT_EQ(microphone->SetText(u"effect:volume\\config", u"volume:loud"), E_INVALIDARG);
    EXPECT_EQ(microphone->Update(u"<obj id=\"x\" source=\"mix\"/>", nullptr), E_INVALIDARG);
    EXPECT_EQ(microphone->Update(u"<object id=\"x\"", nullptr), E_INVALIDARG);
    EXPECT_EQ(microphone->SetText(u"custom\\", u"x"), E_INVALIDARG);
    std::u16string longText(kMaxValueChars + 1, u'x');
    EXPECT_EQ(microphone->SetText(u"custom\\name", longText.c_str()), E_INVALIDARG);
    EXPECT_EQ(hooks->Description(u"source_0"),
              u"<object id=\"source_0\" source=\"default:1\" tag=\"microphone\">"
              u"<effect id=\"meters\" name=\"meters\" config=\"period:1000000\"/>"
              u"<effect id=\"volume\" name=\"volume\" config=\"volume:0.500000&amp;enable:1\"/>"
              u"</object>");
    EXPECT_EQ(microphone->ReadText(nullptr, nullptr), E_POINTER);
    EXPECT_EQ(microphone->ReadFlag(u"id", nullptr), E_POINTER);
}

TEST_F(AudioEngineTest, SourcesResolveAgainstTheCatalogueEndpoints) {
    ComPtr<IZorvicAudioObject> object;
    std::u16string known =
        u"<object id=\"a\" source=\"" + std::u16string(kMicrophoneEndpoint) + u"\"/>";
    EXPECT_EQ(engine->CreateObject(known.c_str(), nullptr, object.GetAddressOf()), S_OK);
    object.Reset();
    EXPECT_EQ(engine->CreateObject(u"<object id=\"b\" source=\"{0.0.1.00000000}.{gone}\"/>",
                                   nullptr, object.GetAddressOf()),
              E_NOTFOUND);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(hooks->ObjectCount(), 0u);
}

TEST_F(AudioEngineTest, RefusesBadDescriptionsWithoutKeepingAnything) {
    std::u16string huge = u"<object id=\"a\" source=\"mix\" tag=\"";
    huge.append(kMaxDescriptionChars, u'x');
    huge += u"\"/>";
    std::u16string channels =
        u"<object id=\"a\" source=\"custom\"><effect name=\"volumech\" "
        u"config=\"volume:1";
    for (int i = 0; i < 4000; ++i) {
        channels += u",1";
    }
    channels += u"\"/></object>";
    std::u16string deep;
    for (int i = 0; i < 5000; ++i) {
        deep += u"<object id=\"a\" source=\"mix\">";
    }
    const std::u16string refused[] = {
        u"<audio id=\"a\" source=\"mix\"/>",
        u"<object id=\"a\" source=\"mix\">",
        u"",
        u"<object id=\"\" source=\"mix\"/>",
        huge,
        channels,
        deep,
    };
    for (const std::u16string& text : refused) {
        ComPtr<IZorvicAudioObject> object;
        EXPECT_EQ(engine->CreateObject(text.c_str(), nullptr, object.GetAddressOf()), E_INVALIDARG)
            << text.size();
        EXPECT_EQ(object, nullptr);
    }
    EXPECT_EQ(engine->CreateObject(nullptr, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(hooks->ObjectCount(), 0u);
}

TEST_F(AudioEngineTest, CustomSourcesFeedTheObjectsSink) {
    ComPtr<RecordingPushSource> source(new RecordingPushSource);
    ComPtr<IZorvicAudioObject> stream =
        Create(u"<object id=\"stream\" source=\"custom\"/>", source.Get());
    ComPtr<IZorvicAudioEngineSink> sink = source->Sink();
    ASSERT_TRUE(sink);

    float samples[] = {0.5f, -0.75f, -0.25f, 0.5f};  // two stereo frames
    EXPECT_EQ(sink->Push(reinterpret_cast<const BYTE*>(samples), sizeof(samples)), E_UNEXPECTED);
    WAVEFORMATEX format = FloatFormat(2);
    ASSERT_EQ(sink->Start(&format), S_OK);
    ASSERT_EQ(sink->Push(reinterpret_cast<const BYTE*>(samples), sizeof(samples)), S_OK);
    EXPECT_EQ(hooks->PushedBytes(u"stream"), sizeof(samples));
    EXPECT_EQ(hooks->Levels(u"stream"), (std::vector<float>{0.5f, 0.75f}));
    EXPECT_EQ(sink->Push(nullptr, 4), E_POINTER);
    EXPECT_EQ(sink->Stop(), S_OK);
    EXPECT_EQ(hooks->Levels(u"stream"), (std::vector<float>{0.0f, 0.0f}));

    WAVEFORMATEX absurd = FloatFormat(2);
    absurd.nBlockAlign = 3;
    EXPECT_EQ(sink->Start(&absurd), E_INVALIDARG);
    // As many channels as the engine mixes, and not one more.
    WAVEFORMATEX widest = FloatFormat(32);
    EXPECT_EQ(sink->Start(&widest), S_OK);
    EXPECT_EQ(sink->Stop(), S_OK);
    WAVEFORMATEX tooWide = FloatFormat(33);
    EXPECT_EQ(sink->Start(&tooWide), E_INVALIDARG);

    // Given the same source again the stream goes on; releasing the object takes the sink back.
    EXPECT_EQ(stream->Update(u"<object id=\"stream\" source=\"custom\"><preview enable=\"1\"/>"
                             u"</object>",
                             source.Get()),
              S_OK);
    EXPECT_EQ(source->Calls(), (std::vector<bool>{true}));
    sink.Reset();
    stream.Reset();
    EXPECT_EQ(source->Calls(), (std::vector<bool>{true, false}));
    EXPECT_EQ(source->Sink(), nullptr);
}

TEST_F(AudioEngineTest, AnUpdateWithAnotherSourceMovesTheSink) {
    ComPtr<RecordingPushSource> first(new RecordingPushSource);
    ComPtr<RecordingPushSource> second(new RecordingPushSource);
    ComPtr<IZorvicAudioObject> stream =
        Create(u"<object id=\"stream\" source=\"custom\"/>", first.Get());
    ASSERT_EQ(stream->Update(u"<object id=\"stream\" source=\"custom\"/>", second.Get()), S_OK);
    EXPECT_EQ(first->Calls(), (std::vector<bool>{true, false}));
    EXPECT_EQ(second->Calls(), (std::vector<bool>{true}));
    ASSERT_EQ(stream->Update(u"<object id=\"stream\" source=\"custom\"/>", nullptr), S_OK);
    EXPECT_EQ(second->Calls(), (std::vector<bool>{true, false}));
}

TEST_F(AudioEngineTest, ACustomSourceMustBeAPushSource) {
    ComPtr<IZorvicAudioObject> object;
    ComPtr<IZorvicAudioEngine> notAPushSource = engine;
    EXPECT_EQ(engine->CreateObject(u"<object id=\"a\" source=\"custom\"/>", notAPushSource.Get(),
                                   object.GetAddressOf()),
              E_NOINTERFACE);
    EXPECT_EQ(hooks->ObjectCount(), 0u);
}

TEST_F(AudioEngineTest, ScriptedFailuresByOperationAndObject) {
    hooks->Failures().Add("CreateObject", E_OUTOFMEMORY);
    ComPtr<IZorvicAudioObject> object;
    EXPECT_EQ(engine->CreateObject(MicrophoneDescription().c_str(), nullptr, object.GetAddressOf()),
              E_OUTOFMEMORY);
    ComPtr<IZorvicAudioObject> microphone = Create(MicrophoneDescription());
    ComPtr<IZorvicAudioObject> other = Create(u"<object id=\"other\" source=\"mix\"/>");

    hooks->Failures().Add("ReadFlag", E_FAIL, ScriptedFailures::kAlways, "source_0");
    LONG flag = 0;
    EXPECT_EQ(microphone->ReadFlag(u"custom\\mixtrack", &flag), E_FAIL);
    EXPECT_EQ(microphone->ReadFlag(u"custom\\mixtrack", &flag), E_FAIL);
    EXPECT_EQ(other->ReadFlag(u"custom\\mixtrack", &flag), S_FALSE);

    std::vector<JournalEntry> reads = hooks->Journal().EntriesOf("ReadFlag");
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[0], (JournalEntry{"source_0", "ReadFlag", "custom\\mixtrack", E_FAIL}));
    EXPECT_EQ(reads[2], (JournalEntry{"other", "ReadFlag", "custom\\mixtrack", S_FALSE}));
}

TEST_F(AudioEngineTest, EventsAreDrainedOldestFirstWithMissingTextsNull) {
    hooks->InjectEvent(u"source_0", u"device", std::nullopt, u"lost");
    hooks->InjectEvent(u"a", u"b", u"c", u"d");
    BSTR texts[4] = {};
    ASSERT_EQ(engine->GetNextEvent(&texts[0], &texts[1], &texts[2], &texts[3]), S_OK);
    EXPECT_EQ(std::u16string(texts[0]), u"source_0");
    EXPECT_EQ(std::u16string(texts[1]), u"device");
    EXPECT_EQ(texts[2], nullptr);
    EXPECT_EQ(std::u16string(texts[3]), u"lost");
    for (BSTR text : texts) {
        SysFreeString(text);
    }
    ASSERT_EQ(engine->GetNextEvent(&texts[0], &texts[1], &texts[2], &texts[3]), S_OK);
    EXPECT_EQ(std::u16string(texts[2]), u"c");
    for (BSTR text : texts) {
        SysFreeString(text);
    }
    EXPECT_EQ(engine->GetNextEvent(&texts[0], &texts[1], &texts[2], &texts[3]), S_FALSE);
    EXPECT_EQ(texts[0], nullptr);
    EXPECT_EQ(engine->GetNextEvent(nullptr, &texts[1], &texts[2], &texts[3]), E_POINTER);
}

TEST_F(AudioEngineTest, AHostThatStopsDrainingKeepsOnlyTheNewestEvents) {
    for (std::size_t i = 0; i < kMaxQueuedEvents + 5; ++i) {
        hooks->InjectEvent(u"id", u"c", u"t", std::u16string(1, u'a' + static_cast<int>(i % 26)));
    }
    EXPECT_EQ(hooks->QueuedEventCount(), kMaxQueuedEvents);
    BSTR texts[4] = {};
    ASSERT_EQ(engine->GetNextEvent(&texts[0], &texts[1], &texts[2], &texts[3]), S_OK);
    EXPECT_EQ(std::u16string(texts[3]), u"f");  // the five oldest were dropped
    for (BSTR text : texts) {
        SysFreeString(text);
    }
}

}  // namespace
}  // namespace haldor::audio::testing
