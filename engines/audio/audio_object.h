// An audio object as the engine hands it out: its description and values live in the engine's
// state under its handle; the object keeps its sink and the push source feeding it.
#pragma once

#include <memory>
#include <mutex>

#include "engines/audio/audio_engine_core.h"
#include "platform/com/com_object.h"

namespace haldor::audio {

class AudioObject final : public ComObject<IZorvicAudioObject, IZorvicAudioSampleReader> {
public:
    // Takes an object the core already holds under `handle`.
    AudioObject(std::shared_ptr<AudioEngineCore> core, AudioEngineCore::ObjectHandle handle,
                std::shared_ptr<SinkState> sinkState);
    // Takes the sink back from the push source and leaves the engine.
    ~AudioObject() override;

    // Gives the sink to this push source (null: none), taking it back from the one before.
    // Setting the same source again changes nothing, so its started stream goes on.
    HRESULT UsePushSource(IZorvicAudioEnginePushSource* source);

    HRESULT ReadFlag(const WCHAR* path, LONG* value) override;
    HRESULT ReadText(const WCHAR* path, BSTR* text) override;
    HRESULT SetText(const WCHAR* path, const WCHAR* value) override;
    HRESULT GetDescription(BSTR* description) override;
    HRESULT Update(const WCHAR* description, IUnknown* customSource) override;

    // IZorvicAudioSampleReader: not journaled (graphs read every tick).
    HRESULT ReadSamples(LONGLONG time, LONG frames, float* samples) override;

private:
    // Records the call in the engine's journal and answers `result`.
    HRESULT Journaled(const char* operation, std::string arguments, HRESULT result);
    // The failure scripted for this operation on this object, journaled; S_OK when none.
    HRESULT ScriptedFailure(const char* operation, const std::string& arguments);

    std::shared_ptr<AudioEngineCore> m_core;
    const AudioEngineCore::ObjectHandle m_handle;
    ComPtr<IZorvicAudioEngineSink> m_sink;
    std::mutex m_sourceLock;  // guards m_pushSource; never held while calling it
    ComPtr<IZorvicAudioEnginePushSource> m_pushSource;
    LiveObjectToken m_live;
};

// A custom source as the push source it must be: null stays null; E_NOINTERFACE for an object
// that is none.
HRESULT AsPushSource(IUnknown* customSource, ComPtr<IZorvicAudioEnginePushSource>* pushSource);

}  // namespace haldor::audio
