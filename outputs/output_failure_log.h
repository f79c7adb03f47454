// The log lines of outputs that fail, lose frames or are asked for in vain. Each names the
// output, where it goes and why, so a user reading the log can tell which of several outputs it
// was and what to fix. The stream key never appears: a stream is named by its server's address.
#pragma once

#include "outputs/channel_description.h"
#include "platform/base/hresult.h"

// Where the channel's output goes, as the log shows it: the stream's server address and the
// file, "a + b" when both, "(nothing)" when neither.
CString DescribeChannelTarget(const ChannelDescription& channel);

// "Output NAME (TARGET): WHAT: 0x80070003 (path not found)".
void LogOutputFailure(const CString& name, const ChannelDescription& channel, const WCHAR* what,
                      HRESULT hr);

// "Output NAME (TARGET): DROPPED frames dropped, TOTAL in all".
void LogOutputDroppedFrames(const CString& name, const ChannelDescription& channel,
                            LONGLONG dropped, LONGLONG total);
