// How a file or stream writer of the media-graph engine reports back to the output that owns it.
// The writer holds the callback it was given (IJXWriterControl::SetCallback) and calls it from the
// engine's threads, never under a lock of its own. The operations come in this order; the
// writer's four notifications follow the five adjustments.
#pragma once

#include "platform/base/types.h"
#include "platform/com/unknown.h"

// OnNewFile flag: the file was finished whole (its trailer and index written).
constexpr LONG kNewFileWhole = 0x1;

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

    // The notifications answer E_OUTOFMEMORY when a text cannot be copied, else S_OK.
    //
    // A command or data message `name` came from the stream's server, with its content.
    virtual HRESULT OnCommandReceived(const WCHAR* name, const WCHAR* content) = 0;
    // Something happened to a stream: `target` names it (null: the writer's own stream), the
    // category ("connection") and the event ("connected", "disconnected", "bandwidthusage",
    // "gopdrop") say what, with a value as text.
    virtual HRESULT OnStreamEvent(const WCHAR* target, const WCHAR* category, const WCHAR* event,
                                  const WCHAR* value) = 0;
    // A file of the recording is finished: its name, flags (kNewFileWhole) and the
    // time it holds (100 ns).
    virtual HRESULT OnNewFile(const WCHAR* file, LONG flags, LONGLONG duration) = 0;
    // Writing the recording's file failed with `code` (an HRESULT); the file is closed there.
    virtual HRESULT OnDiskWriteFailure(ULONG code) = 0;

protected:
    ~IJXMultiWriterCB() = default;
};
