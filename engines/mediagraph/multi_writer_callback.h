// How a file or stream writer of the media-graph engine reports back to the output that owns it.
// The writer holds the callback it was given (IJXWriterControl::SetCallback) and calls it from the
// engine's threads. The operations come in this order; the writer's notifications follow them.
#pragma once

#include "platform/base/types.h"
#include "platform/com/unknown.h"

struct IJXMultiWriterCB : IUnknown {
    // {88901150-15F7-4647-83C6-C93CF7E85AA5}
    static constexpr InterfaceId<IJXMultiWriterCB> iid{
        {0x88901150, 0x15F7, 0x4647, {0x83, 0xC6, 0xC9, 0x3C, 0xF7, 0xE8, 0x5A, 0xA5}}};

    // The writer's state changed to `state`.
    virtual void OnWriterState(LONG state) = 0;
    // The writer offers a value of `stream` it is about to use and uses the answer instead.
    virtual LONGLONG AdjustTimestamp(LONG stream, LONGLONG timestamp) = 0;
    virtual LONG AdjustFlags(LONG stream, LONG flags) = 0;
    // The writer reached the end of `stream`.
    virtual void OnStreamEnd(LONG stream) = 0;
    // The writer dropped everything it held.
    virtual void OnFlush() = 0;

protected:
    ~IJXMultiWriterCB() = default;
};
