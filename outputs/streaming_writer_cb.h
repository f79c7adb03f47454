// The callback an output gives its writer (IJXMultiWriterCB). It keeps the output's channel name
// so that what the writer reports can be told to the pages and automation clients as that
// output's, and the dialog's notification queue that tells them. The automation object is not
// kept: it exists only while clients are connected, so what must reach it is looked up when it
// happens. The writer's values pass through unchanged: the host never alters what it writes.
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

private:
    CString m_channelName;
    AppEventQueue& m_eventQueue;
};
