#include "outputs/streaming_writer_cb.h"

CZorvicStreamingWriterCB::CZorvicStreamingWriterCB(const CString& channelName)
    : m_channelName(channelName) {}

void CZorvicStreamingWriterCB::OnWriterState(LONG) {}

LONGLONG CZorvicStreamingWriterCB::AdjustTimestamp(LONG, LONGLONG timestamp) {
    return timestamp;
}

LONG CZorvicStreamingWriterCB::AdjustFlags(LONG, LONG flags) {
    return flags;
}

void CZorvicStreamingWriterCB::OnStreamEnd(LONG) {}

void CZorvicStreamingWriterCB::OnFlush() {}
