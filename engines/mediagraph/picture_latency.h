// How long the pictures a recording takes have been on their way: from when the newest frame of a
// graph or a browser that a picture shows was due to the frame period the recording writes it
// for. A frame comes as late as its graph's tick, waits for the studio's next composition, and the
// composition for the recording's next period: together up to two periods and more, by the phases
// of three clocks that nobody sets and by how busy the machine is. The recording reads its sound
// that much later (file_writer.h), so that what a source plays is heard with the picture that
// shows it. Only a frame seen for the first time tells: a
// still picture (a page that does not change) is old, not late. A frame that just misses a
// composition waits a whole period more than one that just makes it, and which it is may change
// from frame to frame. A frame never comes early, only late: the quickest of the last such frames
// (two seconds of them at 30 a second) show what a picture waits at least, and a busy machine
// makes a few far later than the rest (the first ones while a graph gets going, one held up now
// and then), which say nothing of the others. So the latency lies midway between the quickest and
// the slowest but a quarter of them, within half their usual spread of both: a sound that
// followed their mean would lie behind the quick pictures by as much as the slow few lift it, and
// can follow a change only slowly while it plays. It is changed only by more than a step, so that
// the jitter of a busy machine moves nothing (how the sound follows a change:
// recorded_sound_delay.h).
#pragma once

#include <array>
#include <cstddef>

#include "platform/base/types.h"
#include "platform/dshow/media_type.h"

namespace haldor::mediagraph {

class PictureLatency {
public:
    // The new frames the latency is taken from.
    static constexpr std::size_t kPictures = 60;
    // Changes by this much or less (100 ns) keep the latency as it is.
    static constexpr REFERENCE_TIME kStep = 40'000;
    // The longest latency followed: the sound is read this far behind at most, well within the
    // time the recording's sound lags its pictures.
    static constexpr REFERENCE_TIME kLongest = 1'000'000;

    // A picture written for the period that starts at `period` shows frames up to the one due at
    // `newestFrame` (both on the platform clock, 100 ns; 0: it shows none).
    void Take(REFERENCE_TIME period, REFERENCE_TIME newestFrame);
    // A new recording measures anew.
    void Restart() { *this = PictureLatency(); }
    REFERENCE_TIME Current() const { return m_current; }

private:
    REFERENCE_TIME m_lastFrame = 0;  // the newest frame taken before
    std::array<REFERENCE_TIME, kPictures> m_recent{};
    std::size_t m_count = 0;   // observations held, up to kPictures
    std::size_t m_next = 0;    // where the next one goes
    std::array<REFERENCE_TIME, kPictures> m_sorted{};  // the held ones in order, reused
    REFERENCE_TIME m_current = 0;
};

}  // namespace haldor::mediagraph
