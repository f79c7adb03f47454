// The fixture of the audio engine tests: a catalogue with one capture and one render endpoint,
// an engine made through the class table, and the check that nothing of the engine is left
// alive after each test. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "engines/audio/audio_engine.h"
#include "engines/audio/audio_engine_testing.h"
#include "platform/com/class_table.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/dshow/device_catalogue_testing.h"

namespace haldor::audio::testing {

inline constexpr char16_t kMicrophoneEndpoint[] = u"{0.0.1.00000000}.{7e0c5c1a-mic}";

// The microphone object the host makes at start-up, with its tab separators and escaped "&".
inline std::u16string MicrophoneDescription(const char16_t* volume = u"0.500000") {
    return u"<object id=\"source_0\" source=\"default:1\" tag=\"microphone\">\t"
           u"<effect id=\"meters\" name=\"meters\" config=\"period:1000000\"/>\t"
           u"<effect id=\"volume\" name=\"volume\" config=\"volume:" +
           std::u16string(volume) + u"&amp;enable:1\"/></object>";
}

// A push source that keeps the sink the engine gives it and counts the calls.
class RecordingPushSource final : public ComObject<IZorvicAudioEnginePushSource> {
public:
    HRESULT SetSink(IZorvicAudioEngineSink* sink) override {
        std::lock_guard lock(m_lock);
        m_sink = sink;
        m_calls.push_back(sink != nullptr);
        return S_OK;
    }
    HRESULT GetSink(IZorvicAudioEngineSink** sink) override {
        if (sink == nullptr) {
            return E_POINTER;
        }
        std::lock_guard lock(m_lock);
        *sink = m_sink.Get();
        if (*sink != nullptr) {
            (*sink)->AddRef();
        }
        return S_OK;
    }
    ComPtr<IZorvicAudioEngineSink> Sink() {
        std::lock_guard lock(m_lock);
        return m_sink;
    }
    // true for each sink given, false for each taken back.
    std::vector<bool> Calls() {
        std::lock_guard lock(m_lock);
        return m_calls;
    }

private:
    std::mutex m_lock;
    ComPtr<IZorvicAudioEngineSink> m_sink;
    std::vector<bool> m_calls;
};

inline WAVEFORMATEX FloatFormat(WORD channels, DWORD rate = 48000) {
    return FloatWaveFormat(channels, rate);
}

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        devices::EndpointEntry microphone;
        microphone.id = kMicrophoneEndpoint;
        microphone.friendlyName = u"Microphone";
        microphone.flow = devices::EndpointFlow::Capture;
        devices::testing::CatalogueBuilder().Endpoint(microphone).Install();
        RegisterCoreAudioClasses();
        ASSERT_TRUE(SUCCEEDED(RegisterAudioEngineClasses()));
        ASSERT_EQ(CoCreateInstance(CLSID_ZorvicAudioEngine, nullptr, CLSCTX_ALL,
                                   uuidof<IZorvicAudioEngine>(),
                                   reinterpret_cast<void**>(engine.ReleaseAndGetAddressOf())),
                  S_OK);
        hooks.emplace(*audio_engine_testing::AudioEngineHooks::Of(engine.Get()));
    }

    void TearDown() override {
        hooks.reset();
        engine.Reset();
        EXPECT_EQ(audio_engine_testing::LiveObjects().Count(), 0u)
            << ::testing::PrintToString(audio_engine_testing::LiveObjects().Describe());
        devices::testing::ResetDeviceCatalogue();
    }

    ComPtr<IZorvicAudioObject> Create(const std::u16string& description,
                                      IUnknown* custom = nullptr) {
        ComPtr<IZorvicAudioObject> object;
        EXPECT_EQ(engine->CreateObject(description.c_str(), custom, object.GetAddressOf()), S_OK);
        return object;
    }

    std::u16string ReadText(IZorvicAudioObject* object, const char16_t* path) {
        BSTR text = nullptr;
        EXPECT_EQ(object->ReadText(path, &text), S_OK);
        std::u16string result(text == nullptr ? u"" : text);
        SysFreeString(text);
        return result;
    }

    ComPtr<IZorvicAudioEngine> engine;
    std::optional<audio_engine_testing::AudioEngineHooks> hooks;
};

}  // namespace haldor::audio::testing
