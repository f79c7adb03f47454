// One application stream captured for a source: its engine object (a "custom" source fed by the
// stream's push source, with a per-channel volume effect and an optional monitoring preview) and
// the application's audio client it belongs to.
#pragma once

#include <optional>

#include "devices/video_source_audio_system_push_source.h"
#include "engines/audio/audio_engine.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

class CVideoSourceAudioSystemStream final : public ComObject<IUnknown> {
public:
    // Holds `client` for the stream's whole life, so that its address, the stream's key, cannot
    // be given to another client while this stream is known by it.
    explicit CVideoSourceAudioSystemStream(IAudioClient* client);

    // Makes the engine object with the push source as its custom source and the id `prefix` "-"
    // and a new GUID ("obj-src-" and the GUID without a prefix). S_FALSE when registered already,
    // E_POINTER without an engine.
    HRESULT Register(IZorvicAudioEngine* engine, const CString& prefix);
    // The volume text "volume:" and the channel volumes ("%.9e", comma-separated; empty without
    // volumes), kept and set on the engine object's volume effect.
    HRESULT SetVolume(const float* volumes, UINT count);
    // The monitoring device (none: no monitoring) and level; the engine object is updated only
    // when either changed.
    HRESULT SetPreview(const std::optional<CString>& device, float level);
    // The engine object's description. The caller holds the stream's lock.
    HRESULT BuildObjectXml(CString& xml) const;

    CString Id();
    IAudioClient* Client() const { return m_client.Get(); }
    CVideoSourceAudioSystemPushSource& PushSource() { return *m_pushSource.Get(); }

private:
    CCritSec m_lock;  // guards the texts, the preview and the engine object
    const ComPtr<IAudioClient> m_client;
    const ComPtr<CVideoSourceAudioSystemPushSource> m_pushSource;
    CString m_volumeText;
    CString m_id;
    std::optional<CString> m_previewDevice;
    float m_previewLevel = 1.0f;
    ComPtr<IZorvicAudioObject> m_engineObject;
};

// The stream volume text of these channel volumes.
CString StreamVolumeText(const float* volumes, UINT count);
