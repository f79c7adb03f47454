// The reference clock: a time base in 100-nanosecond units that media, audio and pacing share.
// Only reading the time is offered; nothing here schedules wake-ups on it. The interface is the
// platform's, so that the engine's clock can be handed to media graphs ("Graph:Clock").
#pragma once

#include "platform/dshow/filter_interfaces.h"

// 100-ns units per millisecond.
constexpr REFERENCE_TIME kReferenceTimePerMillisecond = 10000;
