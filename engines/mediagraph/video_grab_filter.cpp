#include "engines/mediagraph/video_grab_filter.h"

#include <utility>

namespace haldor::mediagraph {

VideoGrabFilter::VideoGrabFilter(std::u16string name, std::shared_ptr<CallJournal> journal)
    : SimulatedFilter(std::move(name), GUID_NULL, std::move(journal)) {}

HRESULT VideoGrabFilter::SetCallback(IJXVideoGrabCB* callback) {
    ComPtr<IJXVideoGrabCB> previous;
    {
        std::lock_guard lock(m_lock);
        previous = std::exchange(m_callback, ComPtr<IJXVideoGrabCB>(callback));
    }
    m_filter.Journal("SetCallback", callback != nullptr ? "object" : "none");
    return S_OK;  // `previous` is released here, outside the lock
}

void VideoGrabFilter::Deliver(LONGLONG time, LONG width, LONG height,
                              const std::vector<BYTE>& bgra) {
    ComPtr<IJXVideoGrabCB> callback;
    {
        std::lock_guard lock(m_lock);
        callback = m_callback;
    }
    if (!callback) {
        return;
    }
    LONG bitCount = 32;
    m_filter.GetInt(u"bitmapinfoheader\\biBitCount", &bitCount);
    if (bitCount != 24) {
        callback->OnFrame(time, static_cast<ULONG>(width), static_cast<ULONG>(height), bgra.data(),
                          static_cast<LONG>(bgra.size()));
        return;
    }
    const std::size_t pixels = bgra.size() / 4;
    m_converted.resize(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i) {
        m_converted[i * 3] = bgra[i * 4];
        m_converted[i * 3 + 1] = bgra[i * 4 + 1];
        m_converted[i * 3 + 2] = bgra[i * 4 + 2];
    }
    callback->OnFrame(time, static_cast<ULONG>(width), static_cast<ULONG>(height),
                      m_converted.data(), static_cast<LONG>(m_converted.size()));
}

}  // namespace haldor::mediagraph
