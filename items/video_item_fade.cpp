#include <algorithm>

#include "engines/render/reference_clock.h"
#include "items/video_item.h"

void CVideoItem::StartFade(float startValue, INT direction, LONGLONG start, LONGLONG end) {
    fadeValue = startValue;
    fadeStartValue = startValue;
    fadeDirection = direction;
    fadeStart = start;
    fadeEnd = end;
    StartTransitionRegisters();
    transitionRegisters.rows[0][3] = 1 - startValue;
    transition.flags = 0;
    itemTransitionRunning = 1;
}

bool CVideoItem::AdvanceFade(LONGLONG time) {
    // A zero "transitiontime" would divide by zero: it fades within one clock unit instead.
    const double span =
        static_cast<double>(std::max<LONGLONG>(transitiontime * kReferenceTimePerMillisecond, 1));
    const double value =
        static_cast<double>(time - fadeStart) / span * fadeDirection + fadeStartValue;
    fadeValue = static_cast<float>(std::clamp(value, 0.0, 1.0));
    const bool over = fadeEnd != 0 ? time >= fadeEnd
                                   : (fadeValue == 0 && fadeDirection < 0) ||
                                         (fadeValue == 1 && fadeDirection > 0);
    if (over) {
        itemTransitionRunning = 0;
    }
    return over;
}
