// The callback an output gives its writer (IJXMultiWriterCB). It keeps the output's channel name
// so that what the writer reports can be told to the pages and automation clients as that
// output's, and the dialog's notification queue that tells them. The automation object is not
// kept: it exists only while clients are connected, so what must reach it is looked up when it
// happens. The writer's values pass through unchanged: the host never alters what it writes.
//
// The notifications come on the engine's threads; each only formats texts and hands them to the
// queue, which escapes every text a page script gets (a stream's server chooses some of them).
#pragma once

#include "engines/mediagraph/multi_writer_callback.h"
#include "platform/com/com_object.h"
#include "platform/text/cstring.h"

class AppEventQueue;

class CZorvicStreamingWriterCB : public ComObject<IJXMultiWriterCB> {
public:
    // `eventQueue` outlives the writer graphs, which the dialog releases before it goes.
    CZorvicStreamingWriterCB(const CString& channelName, AppEventQueue& eventQueue);

    const CString& ChannelName() const { return m_channelName; }
    AppEventQueue& EventQueue() const { return m_eventQueue; }

    void OnWriterState(LONG state) override;
    LONGLONG AdjustTimestamp(LONG stream, LONGLONG timestamp) override;
    LONG AdjustFlags(LONG stream, LONG flags) override;
    void OnStreamEnd(LONG stream) override;
    void OnFlush() override;

    // Each notification answers E_OUTOFMEMORY when a text cannot be copied and E_INVALIDARG for
    // a text too long for a page script; S_OK otherwise.
    //
    // AppOnRTMPCmdRecv (channel name, name, content).
    HRESULT OnCommandReceived(const WCHAR* name, const WCHAR* content) override;
    // The event "streaming:rtmp:<category>:<channel name>[:<target>]" (event, value); before it,
    // AppOnBandwidthUsage (channel name, target, value) for a connection's "bandwidthusage", and
    // "OnStrmGopFramesDrop:<channel name>" (target, value) for its "gopdrop".
    HRESULT OnStreamEvent(const WCHAR* target, const WCHAR* category, const WCHAR* event,
                          const WCHAR* value) override;
    // AppOnNewFile (file, the flags of a whole file and of a split kept and bit 1 set, duration,
    // channel name).
    HRESULT OnNewFile(const WCHAR* file, LONG flags, LONGLONG duration) override;
    // The event "streaming:rtmp:diskwritefailure:<channel name>" (code).
    HRESULT OnDiskWriteFailure(ULONG code) override;

private:
    CString m_channelName;
    AppEventQueue& m_eventQueue;
};
