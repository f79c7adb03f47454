#include "app/media_cue_walk.h"

CueStep WalkCuePoints(const std::vector<CuePoint>& cues, INT64 last, INT64 now, INT64 inPoint,
                      INT64 outPoint, INT64 duration) {
    CueStep step{now, false, false};
    if (now <= last) {
        return step;
    }
    const size_t count = cues.size();
    for (size_t index = 0; index < count; ++index) {
        const CuePoint& cue = cues[index];
        const bool crossed = last < cue.time && cue.time <= now;
        if (!crossed || (cue.kind != kCuePause && cue.kind != kCueSkip)) {
            continue;
        }
        if (cue.kind == kCuePause) {
            return {cue.time, true, true};
        }
        // A skip passes over every skip and mark cue that follows it, wherever they stand.
        size_t next = index + 1;
        while (next < count && (cues[next].kind == kCueSkip || cues[next].kind == kCueMark)) {
            ++next;
        }
        if (next == count) {
            return {outPoint > inPoint ? outPoint : duration, false, true};
        }
        const CuePoint& landing = cues[next];
        if (landing.kind == kCuePause) {
            return {landing.time, true, true};
        }
        if (landing.kind == kCueResume && now < landing.time) {
            return {landing.time, false, true};
        }
        index = next;  // the loop moves on past the landing cue
    }
    return step;
}
