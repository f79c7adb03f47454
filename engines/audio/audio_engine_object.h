// The audio engine object the class table makes for CLSID_ZorvicAudioEngine.
#pragma once

#include <memory>
#include <mutex>

#include "engines/audio/audio_engine_core.h"
#include "engines/audio/meter_worker.h"
#include "platform/com/com_object.h"

namespace haldor::audio {

class AudioEngine final : public ComObject<IZorvicAudioEngine> {
public:
    explicit AudioEngine(IUnknown* outer = nullptr);
    // Stops the worker.
    ~AudioEngine() override;

    HRESULT SetFormat(const WAVEFORMATEX* format) override;
    HRESULT SetCaptureLatency(LONGLONG latency, const WCHAR* options) override;
    HRESULT AttachObject(const WCHAR* name, LONG reserved, IUnknown* object) override;
    HRESULT Switch(LONG on) override;
    HRESULT CreateObject(const WCHAR* description, IUnknown* customSource,
                         IZorvicAudioObject** object) override;
    HRESULT SetNotificationWindow(HWND window, UINT message, LONG_PTR reserved) override;
    HRESULT GetNextEvent(BSTR* objectId, BSTR* eventClass, BSTR* type, BSTR* data) override;

    // For the test hooks.
    const std::shared_ptr<AudioEngineCore>& Core() const { return m_core; }
    bool WorkerRunning();

private:
    HRESULT Journaled(const char* operation, std::string arguments, HRESULT result);
    HRESULT ScriptedFailure(const char* operation, const std::string& arguments);

    std::shared_ptr<AudioEngineCore> m_core;
    std::mutex m_workerLock;
    std::unique_ptr<MeterWorker> m_worker;
    LiveObjectToken m_live;
};

}  // namespace haldor::audio
