// The callback an output gives its writer (IJXMultiWriterCB). It keeps the output's channel name
// so that what the writer reports can be told to the pages and automation clients as that
// output's. The writer's values pass through unchanged: the host never alters what it writes.
#pragma once

#include "engines/mediagraph/multi_writer_callback.h"
#include "platform/com/com_object.h"
#include "platform/text/cstring.h"

class CZorvicStreamingWriterCB : public ComObject<IJXMultiWriterCB> {
public:
    explicit CZorvicStreamingWriterCB(const CString& channelName);

    const CString& ChannelName() const { return m_channelName; }

    void OnWriterState(LONG state) override;
    LONGLONG AdjustTimestamp(LONG stream, LONGLONG timestamp) override;
    LONG AdjustFlags(LONG stream, LONG flags) override;
    void OnStreamEnd(LONG stream) override;
    void OnFlush() override;

private:
    CString m_channelName;
};
