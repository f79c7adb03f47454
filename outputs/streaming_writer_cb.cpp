#include "outputs/streaming_writer_cb.h"

CZorvicStreamingWriterCB::CZorvicStreamingWriterCB(const CString& channelName,
                                                   AppEventQueue& eventQueue)
    : m_channelName(channelName), m_eventQueue(eventQueue) {}

void CZorvicStreamingWriterCB::OnWriterState(LONG) {}

LONGLONG CZorvicStreamingWriterCB::AdjustTimestamp(LONG, LONGLONG timestamp) {
    return timestamp;
}

LONG CZorvicStreamingWriterCB::AdjustFlags(LONG, LONG flags) {
    return flags;
}

void CZorvicStreamingWriterCB::OnStreamEnd(LONG) {}

void CZorvicStreamingWriterCB::OnFlush() {}
