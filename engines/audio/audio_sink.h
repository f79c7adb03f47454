// The sink of a "custom" audio object: what the object's push source delivers. It counts the
// bytes it is given and keeps the per-channel peaks of the last buffer of 32-bit float samples,
// which stand for the object's sound.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "engines/audio/audio_engine.h"
#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"

namespace haldor::audio {

// Shared by the sink and its object, so neither keeps the other alive.
class SinkState {
public:
    HRESULT Start(const WAVEFORMATEX* format);
    HRESULT Push(const BYTE* data, ULONG bytes);
    void Stop();

    ULONGLONG PushedBytes() const;
    // The peaks of the last buffer; none before the first buffer and after Stop.
    std::vector<float> Levels() const;

private:
    mutable std::mutex m_lock;
    bool m_started = false;
    bool m_floatSamples = false;
    WORD m_channels = 0;
    WORD m_blockAlign = 0;
    ULONGLONG m_pushedBytes = 0;
    std::vector<float> m_levels;
};

class AudioSink final : public ComObject<IZorvicAudioEngineSink> {
public:
    explicit AudioSink(std::shared_ptr<SinkState> state);

    HRESULT Start(const WAVEFORMATEX* format) override;
    HRESULT Push(const BYTE* data, ULONG bytes) override;
    HRESULT Stop() override;

private:
    std::shared_ptr<SinkState> m_state;
    LiveObjectToken m_live;
};

}  // namespace haldor::audio
