#include "outputs/streaming_writer_cb.h"

#include <new>
#include <stdexcept>

#include "control/events/app_event_queue.h"

namespace {

// The flags the host keeps of a writer's new file (bits 0 and 16), and the one it adds.
constexpr LONG kNewFileFlagsKept = 0x10001;
constexpr LONG kNewFileFlagAdded = 0x2;

// Runs a notification on the engine's thread, which no exception may reach: a text that cannot
// be copied gives E_OUTOFMEMORY, one too long for a page script E_INVALIDARG.
template <class Tell>
HRESULT NotifyFromWriter(Tell tell) {
    try {
        tell();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::invalid_argument&) {
        return E_INVALIDARG;
    }
}

bool IsWriterText(const WCHAR* text, const WCHAR* expected) {
    return text != nullptr && CString(text) == expected;
}

}  // namespace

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

HRESULT CZorvicStreamingWriterCB::OnCommandReceived(const WCHAR* name, const WCHAR* content) {
    return NotifyFromWriter([&] { m_eventQueue.PostRTMPCmdRecv(m_channelName, name, content); });
}

HRESULT CZorvicStreamingWriterCB::OnStreamEvent(const WCHAR* target, const WCHAR* category,
                                                const WCHAR* event, const WCHAR* value) {
    return NotifyFromWriter([&] {
        const bool connection = IsWriterText(category, u"connection");
        if (connection && IsWriterText(event, u"bandwidthusage")) {
            m_eventQueue.PostBandwidthUsage(m_channelName, target, value);
        } else if (connection && IsWriterText(event, u"gopdrop")) {
            CString name;
            name.Format(u"OnStrmGopFramesDrop:%s", m_channelName.GetString());
            m_eventQueue.PostAppOnEvent(name, target, value);
        }
        const CString categoryText(category != nullptr ? category : u"");
        CString name;
        if (target != nullptr) {
            name.Format(u"streaming:rtmp:%s:%s:%s", categoryText.GetString(),
                        m_channelName.GetString(), target);
        } else {
            name.Format(u"streaming:rtmp:%s:%s", categoryText.GetString(),
                        m_channelName.GetString());
        }
        m_eventQueue.PostAppOnEvent(name, event, value);
    });
}

HRESULT CZorvicStreamingWriterCB::OnNewFile(const WCHAR* file, LONG flags, LONGLONG duration) {
    return NotifyFromWriter([&] {
        m_eventQueue.PostNewFile(file, (flags & kNewFileFlagsKept) | kNewFileFlagAdded,
                                 static_cast<UINT64>(duration), m_channelName);
    });
}

HRESULT CZorvicStreamingWriterCB::OnDiskWriteFailure(ULONG code) {
    return NotifyFromWriter([&] {
        CString name;
        name.Format(u"streaming:rtmp:diskwritefailure:%s", m_channelName.GetString());
        CString codeText;
        codeText.Format(u"%u", code);
        m_eventQueue.PostAppOnEvent(name, codeText, nullptr);
    });
}
