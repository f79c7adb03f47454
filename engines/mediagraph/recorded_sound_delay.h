// How a recording's sound follows a delay that changes while it records (the pictures' latency,
// picture_latency.h). Reading the sound a step earlier or later at once would repeat or skip that
// much of it: a beep sounding then would be heard twice or cut, a tone would lose its level
// around the step. So a change is taken at once only where nothing is heard (the sound on both
// sides of the step, and all it would repeat or skip, below the silence level: a clip's pause, a
// quiet microphone), and while sound goes on the delay glides towards it, a frame per
// kGlideFrames, the sound stretched or squeezed to match, too little to be heard (a pitch change
// of 0.025 %).
#pragma once

#include <functional>
#include <vector>

#include "platform/base/types.h"

namespace haldor::mediagraph {

class RecordedSoundDelay {
public:
    // Reads `frames` interleaved stereo frames of what was heard from mix frame `first` on;
    // false: nothing to read (silence).
    using Reader = std::function<bool(LONGLONG first, LONG frames, float* samples)>;

    // Frames of silence wanted before and after what a change repeats or skips, so that the
    // sound on either side of the step is quiet too.
    static constexpr LONG kSilentEdge = 48;
    // While sound is heard the delay moves by one frame per this many frames recorded.
    static constexpr LONG kGlideFrames = 4000;

    // Fills `samples` (`frames` frames) with the sound for the recording's mix frames from `first`
    // on, heard `wanted` frames earlier, or as near to that as the delay may come by now. The
    // first read, or one that does not follow the one before (a gap the recording leaves), takes
    // `wanted` at once: nothing heard goes before it.
    void Read(LONGLONG first, LONG frames, LONGLONG wanted, const Reader& read, float* samples);
    // A new recording reads anew.
    void Restart() { m_reading = false; }
    // The delay the next read starts with, in frames.
    double Current() const { return m_delay; }

private:
    // Whether what was heard between the two mix frames (and kSilentEdge either side) is silent.
    bool SilentBetween(LONGLONG from, LONGLONG to, const Reader& read);
    // What was heard at fractional frame positions `start` + i * `step`, in between two frames
    // taken in proportion.
    void ReadStretched(double start, double step, LONG frames, const Reader& read, float* samples);

    bool m_reading = false;
    LONGLONG m_next = 0;         // the mix frame the next read follows on from
    double m_delay = 0;          // frames, at m_next
    std::vector<float> m_heard;  // what a read looks at, reused
};

}  // namespace haldor::mediagraph
