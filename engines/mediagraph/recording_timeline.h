// Where a recording's pictures and sound fall in it: both streams start at its first picture,
// pictures on the frame periods counted from there and sound at the sample counted from there.
#pragma once

#include <algorithm>
#include <optional>

#include "engines/mediagraph/writer_backend.h"

namespace haldor::mediagraph {

class RecordingTimeline {
public:
    // A new recording of `format`.
    void Reset(const MediaFormat& format) {
        m_frameTime = format.frameTime;
        m_sampleRate = format.sampleRate;
        m_channels = format.channels;
        m_origin.reset();
        m_lastIndex = -1;
    }
    bool Started() const { return m_origin.has_value(); }

    // The frame index of a picture at graph time `time` (the first picture starts the
    // recording); none for one that falls on a frame already written (the graph was moved
    // back).
    std::optional<LONGLONG> PictureIndex(REFERENCE_TIME time) {
        if (!m_origin) {
            m_origin = time;
        }
        const LONGLONG index = (time - *m_origin) / m_frameTime;
        if (index <= m_lastIndex) {
            return std::nullopt;
        }
        m_lastIndex = index;
        return index;
    }

    // Leaves out of `samples` the sound from before the first picture, to the sample, and gives
    // the recording's sample position of what is left; none when nothing is left or no picture
    // came yet.
    std::optional<LONGLONG> SoundPosition(AudioSamples& samples) const {
        if (!m_origin) {
            return std::nullopt;
        }
        constexpr REFERENCE_TIME kSecond = 10000000;
        LONGLONG position = static_cast<LONGLONG>(static_cast<__int128>(samples.time - *m_origin) *
                                                  m_sampleRate / kSecond);
        const LONGLONG early = std::min<LONGLONG>(std::max<LONGLONG>(-position, 0), samples.frames);
        if (early == samples.frames) {
            return std::nullopt;
        }
        samples.samples += early * m_channels;
        samples.frames -= static_cast<LONG>(early);
        return position + early;
    }

private:
    REFERENCE_TIME m_frameTime = 1;
    LONG m_sampleRate = 48000;
    LONG m_channels = 2;
    std::optional<REFERENCE_TIME> m_origin;  // the graph time of the first picture
    LONGLONG m_lastIndex = -1;
};

}  // namespace haldor::mediagraph
