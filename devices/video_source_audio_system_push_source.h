// What feeds the audio engine with one application stream's samples: the engine hands it the
// sink of the stream's engine object, and the capture callback pushes each buffer through it.
// The sink is started lazily, on the first buffer while the stream is enabled, with the stream's
// own format, and stopped when the stream is disabled or the sink replaced.
#pragma once

#include "engines/audio/audio_engine.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/dshow/media_type.h"
#include "platform/kernel/critical_section.h"

class CVideoSourceAudioSystemPushSource final : public ComObject<IZorvicAudioEnginePushSource> {
public:
    // A started old sink is stopped first; always S_OK.
    HRESULT SetSink(IZorvicAudioEngineSink* sink) override;
    // The sink with a reference added (null when none); E_POINTER without `sink`.
    HRESULT GetSink(IZorvicAudioEngineSink** sink) override;

    void SetFormat(const WAVEFORMATEXTENSIBLE& format);
    // Disabling stops a started sink.
    void SetEnabled(bool enabled);
    // Pushes one buffer while enabled and a sink is set (starting the sink first when it is not
    // yet); dropped otherwise. The sink's failure to start drops the buffer and is answered.
    HRESULT Push(const BYTE* data, ULONG bytes);

private:
    // Guards everything below and is held while a buffer is pushed, so that the sink cannot be
    // replaced or stopped in the middle of a push.
    CCritSec m_lock;
    ComPtr<IZorvicAudioEngineSink> m_sink;
    bool m_started = false;
    bool m_enabled = false;
    // Aligned so that the packed structure's sub-format GUID lies on its natural boundary for
    // the sink that reads it.
    alignas(8) WAVEFORMATEXTENSIBLE m_format{};
};
