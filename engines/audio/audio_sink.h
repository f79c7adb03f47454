// The sink of a "custom" audio object: what the object's push source delivers. It counts the
// bytes it is given, keeps the per-channel peaks of the last buffer of 32-bit float samples for
// the meters, and keeps the newest seconds of 32-bit float sound at the mix rate as the object's
// sound (the first two channels; a single channel sounds on both).
//
// Pushed sound carries no time: a stream is placed so that the buffer that starts it ends when it
// arrives (it has just been played), and each later buffer follows the one before. A buffer that
// arrives too far from where the stream has got to (a stream that paused, or ran ahead) places
// the stream afresh. Sound at another rate, or not in float samples, is counted and not heard.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engines/audio/audio_engine.h"
#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"
#include "platform/coreaudio/placed_sound.h"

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
    // Adds the sound held for the mix frames [first, first + frames), each channel times its
    // gain, to `out` (stereo frames).
    void AddSamples(LONGLONG first, std::size_t frames, const std::array<float, 2>& gains,
                    float* out) const;

private:
    void Keep(const BYTE* data, ULONG frames);

    mutable std::mutex m_lock;
    bool m_started = false;
    bool m_floatSamples = false;
    bool m_mixRate = false;  // the stream's rate is the mix's
    WORD m_channels = 0;
    WORD m_blockAlign = 0;
    ULONGLONG m_pushedBytes = 0;
    std::vector<float> m_levels;
    std::optional<sound::PlacedSound> m_sound;  // made at the first sound kept
    std::vector<float> m_stereo;                // a buffer made stereo, reused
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
