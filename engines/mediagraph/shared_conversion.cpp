#include "engines/mediagraph/shared_conversion.h"

#include <memory>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace haldor::mediagraph {
namespace {

// Every conversion of the process, held or free for the next picture.
struct SharedConversionTable {
    std::mutex lock;  // guards the entries' serials and holds
    std::vector<std::unique_ptr<SharedConversion>> entries;
};

SharedConversionTable& TheSharedConversionTable() {
    static SharedConversionTable* const table =
        new SharedConversionTable;  // outlives the writers' threads
    return *table;
}

bool KeptFormatIs(const AVFrame& kept, int width, int height, int format) {
    return kept.width == width && kept.height == height && kept.format == format;
}

}  // namespace

SharedConversion::SharedConversion() : m_kept(av_frame_alloc()) {
    if (m_kept == nullptr) {
        throw std::bad_alloc();
    }
}

SharedConversion::~SharedConversion() {
    av_frame_free(&m_kept);
}

HRESULT SharedConversion::Take(int width, int height, int format,
                               const std::function<HRESULT(AVFrame*)>& convert, AVFrame* frame) {
    {
        std::unique_lock lock(m_lock);
        m_converted.wait(lock, [this] { return !m_converting; });
        if (m_kept->buf[0] != nullptr) {
            if (!KeptFormatIs(*m_kept, width, height, format)) {
                lock.unlock();
                return convert(frame);
            }
            av_frame_unref(frame);
            return av_frame_ref(frame, m_kept) < 0 ? E_OUTOFMEMORY : S_OK;
        }
        m_converting = true;
    }
    // Converted without the lock: the other writers wait for this picture only, and nothing
    // else waits for them.
    const HRESULT hr = convert(frame);
    {
        std::lock_guard lock(m_lock);
        // A writer that holds the picture besides this one will want it. One that comes for it
        // later, after a picture it cannot share, converts on its own.
        if (SUCCEEDED(hr) && m_holds.load() > 1 && av_frame_ref(m_kept, frame) < 0) {
            av_frame_unref(m_kept);
        }
        m_converting = false;
    }
    // A writer that waited converts on its own when this one failed.
    m_converted.notify_all();
    return hr;
}

ConversionHold HoldConversionOf(std::uint64_t serial) {
    if (serial == 0) {
        return ConversionHold();
    }
    SharedConversionTable& table = TheSharedConversionTable();
    std::lock_guard lock(table.lock);
    SharedConversion* free = nullptr;
    for (const std::unique_ptr<SharedConversion>& entry : table.entries) {
        if (entry->m_holds.load() == 0) {
            free = free != nullptr ? free : entry.get();
        } else if (entry->m_serial == serial) {
            entry->m_holds.fetch_add(1);
            return ConversionHold(entry.get());
        }
    }
    if (free == nullptr) {
        table.entries.push_back(std::make_unique<SharedConversion>());
        free = table.entries.back().get();
    }
    free->m_serial = serial;
    free->m_holds.store(1);
    return ConversionHold(free);
}

ConversionHold::~ConversionHold() {
    Release();
}

ConversionHold::ConversionHold(const ConversionHold& other) : m_conversion(other.m_conversion) {
    if (m_conversion != nullptr) {
        std::lock_guard lock(TheSharedConversionTable().lock);
        m_conversion->m_holds.fetch_add(1);
    }
}

ConversionHold& ConversionHold::operator=(const ConversionHold& other) {
    if (this != &other) {
        ConversionHold copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ConversionHold::ConversionHold(ConversionHold&& other) noexcept
    : m_conversion(std::exchange(other.m_conversion, nullptr)) {}

ConversionHold& ConversionHold::operator=(ConversionHold&& other) noexcept {
    if (this != &other) {
        Release();
        m_conversion = std::exchange(other.m_conversion, nullptr);
    }
    return *this;
}

void ConversionHold::Release() {
    SharedConversion* const conversion = std::exchange(m_conversion, nullptr);
    if (conversion == nullptr) {
        return;
    }
    std::lock_guard lock(TheSharedConversionTable().lock);
    if (conversion->m_holds.fetch_sub(1) == 1) {
        // Nobody can take the planes any more: they go back to the writer that converted them
        // once the writers that reference them let go. The entry is free for the next picture.
        std::lock_guard kept(conversion->m_lock);
        av_frame_unref(conversion->m_kept);
    }
}

}  // namespace haldor::mediagraph
