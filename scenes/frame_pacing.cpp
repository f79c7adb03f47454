#include "scenes/frame_pacing.h"

#include <algorithm>

#include "engines/render/reference_clock.h"

namespace {

// The yield rule: the mark advances in whole intervals until it is less than one behind.
void ApplyYieldRule(const FramePacingInput& input, FramePacingDecision& decision) {
    const DWORD behind = input.tickNow - input.tickMark;  // wraps with the tick count
    decision.tickMark = input.tickMark;
    if (behind < kYieldIntervalMs) {
        return;
    }
    decision.tickMark += behind - behind % kYieldIntervalMs;
    decision.yield = true;
}

}  // namespace

FramePacingDecision DecideFramePacing(const FramePacingInput& input) {
    FramePacingDecision decision;
    decision.due = input.due;
    decision.tickMark = input.tickMark;
    const LONGLONG period = std::max<LONGLONG>(input.period, 1);
    // The lead moves "now" ahead: with a lead of L ms frames compose up to 100 + L ms early.
    const LONGLONG now = input.now + input.leadMs * kReferenceTimePerMillisecond;
    if (now >= input.due) {
        // Whole periods in one step: the slot after the first one past now.
        const LONGLONG behind = now - input.due;
        decision.due = input.due + (behind / period + 2) * period;
        decision.composeNow = true;
        ApplyYieldRule(input, decision);
        return decision;
    }
    const LONGLONG early = input.due - now;
    if (early > kComposeAheadLimit) {
        // Below INFINITE, so that a far-off due time still ends in a composition.
        decision.waitMs = static_cast<DWORD>(std::clamp<LONGLONG>(
            (early - kComposeAheadLimit) / kReferenceTimePerMillisecond, 1, INFINITE - 1));
        return decision;
    }
    decision.composeNow = true;
    ApplyYieldRule(input, decision);
    return decision;
}
