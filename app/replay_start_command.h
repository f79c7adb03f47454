// The command that starts a scheduled replay output once its start delay passed: a
// "StreamSchedule" command document addressed to the output's channel.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// Whether an output scheduled at `startTick` (milliseconds) with `startDelay` (100 ns) is due at
// `now`; due from the moment the delay is reached, not after it.
bool IsReplayStartDue(ULONGLONG startTick, INT64 startDelay, ULONGLONG now);

// The command document for the channel; empty when the document cannot be made.
CString BuildReplayStartCommand(const CString& channelName);

// The "StreamSchedule" command of the channel with `enable` (1 the replay runs, 0 it pauses)
// into `text`; the first XML failure, with `text` untouched.
HRESULT BuildStreamScheduleCommand(const CString& channelName, INT enable, CString& text);
