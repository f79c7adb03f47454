#include "engines/mediagraph/shared_conversion.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace haldor::mediagraph {
namespace {

// The conversions writers hold now, by the serial of their picture. Entries whose writers have
// all let go are dropped at the next look-up, so the list holds no more than the pictures
// waiting in the writers' queues.
struct SharedConversionTable {
    std::mutex lock;
    std::vector<std::pair<std::uint64_t, std::weak_ptr<SharedConversion>>> entries;
};

SharedConversionTable& Conversions() {
    static SharedConversionTable table;
    return table;
}

bool HoldsFormat(const AVFrame& frame, int width, int height, int format) {
    return frame.width == width && frame.height == height && frame.format == format;
}

}  // namespace

SharedConversion::~SharedConversion() {
    av_frame_free(&m_frame);
}

HRESULT SharedConversion::Take(int width, int height, int format,
                               const std::function<HRESULT(AVFrame*)>& convert, AVFrame* frame) {
    {
        std::unique_lock lock(m_lock);
        m_converted.wait(lock, [this] { return !m_converting; });
        if (m_frame != nullptr) {
            if (!HoldsFormat(*m_frame, width, height, format)) {
                lock.unlock();
                return convert(frame);
            }
            return av_frame_ref(frame, m_frame) < 0 ? E_OUTOFMEMORY : S_OK;
        }
        m_converting = true;
    }
    // Converted without the lock: the other writers wait for this picture only, and nothing
    // else waits for them.
    HRESULT hr = convert(frame);
    AVFrame* kept = nullptr;
    if (SUCCEEDED(hr)) {
        kept = av_frame_clone(frame);
    }
    {
        std::lock_guard lock(m_lock);
        m_frame = kept;
        m_converting = false;
    }
    // A writer that waited converts on its own when this one failed.
    m_converted.notify_all();
    return hr;
}

std::shared_ptr<SharedConversion> SharedConversionOf(std::uint64_t serial) {
    if (serial == 0) {
        return nullptr;
    }
    SharedConversionTable& table = Conversions();
    std::lock_guard lock(table.lock);
    std::erase_if(table.entries, [](const auto& entry) { return entry.second.expired(); });
    for (const auto& [held, conversion] : table.entries) {
        if (held == serial) {
            if (std::shared_ptr<SharedConversion> shared = conversion.lock()) {
                return shared;
            }
        }
    }
    auto created = std::make_shared<SharedConversion>();
    table.entries.emplace_back(serial, created);
    return created;
}

}  // namespace haldor::mediagraph
