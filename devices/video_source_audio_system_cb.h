// The capture companion's callback for one source: every application stream rendered on the
// source's endpoint becomes an engine object fed by its own push source, and the source's mix
// object in the audio engine sums them.
//
// The companion calls the callback on its own threads; the host sets the preview on the UI
// thread. Lock order: the callback's lock, then a stream's lock; the data path takes the
// callback's lock only to find the stream (taking a reference to it, so that a concurrent
// destruction cannot free it mid-push), then the stream's push source's lock alone.
#pragma once

#include <map>
#include <optional>

#include "devices/video_source_audio_system_stream.h"
#include "engines/audio/audio_engine.h"
#include "engines/companions/system_audio_interfaces.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

class CVideoSourceAudioSystemCB final : public ComObject<IMMAudioRenderCallback2> {
public:
    // Makes the id "obj-src-" and a new GUID; the GUID's failure goes to `*result`.
    explicit CVideoSourceAudioSystemCB(HRESULT* result);

    HRESULT OnAudioData(IAudioClient* stream, IZorvicAudioCaptureBuffer* buffer) override;
    HRESULT SetStreamEnabled(IAudioClient* stream, BOOL enabled) override;
    // Accepted with no effect: a stream's format is read once, when it is created.
    HRESULT OnStreamFormat(IAudioClient* stream, const WAVEFORMATEX* format) override;
    HRESULT OnStreamVolume(IAudioClient* stream, const float* volumes, UINT count) override;
    HRESULT OnStreamCreated(IAudioClient* stream) override;
    HRESULT OnStreamDestroyed(IAudioClient* stream) override;

    // Makes the source's mix object in `engine` and keeps the engine: S_FALSE when attached
    // already, E_POINTER without an engine, the creation's failure keeping nothing.
    HRESULT AttachEngine(IZorvicAudioEngine* engine);
    // The monitoring device (none: no monitoring) and level of every stream, now and later.
    HRESULT SetPreview(const std::optional<CString>& device, float level);
    // The stream's volumes from the application's own settings: each channel volume times the
    // master volume, 0 for all while the application is muted. The first failing query's result.
    static HRESULT RefreshStreamVolume(CVideoSourceAudioSystemStream& stream);

    const CString& Id() const { return m_id; }
    std::size_t StreamCount();

private:
    // The source's mix description; the caller holds the lock.
    HRESULT BuildMixXml(CString& xml) const;
    // Rebuilds the mix description and updates the mix object; the caller holds the lock.
    HRESULT UpdateMixObject();
    // The stream of this key with a reference, or none.
    ComPtr<CVideoSourceAudioSystemStream> FindStream(IAudioClient* key);

    CCritSec m_lock;  // guards everything below
    ComPtr<IZorvicAudioEngine> m_audioEngine;
    ComPtr<IZorvicAudioObject> m_mixObject;
    std::map<IAudioClient*, ComPtr<CVideoSourceAudioSystemStream>> m_streams;
    CString m_id;
    std::optional<CString> m_previewDevice;
    float m_previewLevel = 1.0f;
};
