// The YUV form of one picture that several writers record: outputs of the same composition
// (a recording and a stream, say) each take a copy of the same picture on the same frame, and
// each would convert it. The first writer that needs it converts it; the others reference the
// converted planes, which stay valid for each writer that holds them, however many newer
// pictures come after. A picture is named by the serial number the render engine gives its
// content; writers find the picture's conversion by it while any of them holds the picture.
//
// The conversions live in a table of the process whose entries are used again once nobody
// holds them, so that recording allocates nothing for them per frame; the table holds no more
// entries than pictures wait in the writers' queues at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/base/hresult.h"

extern "C" {
struct AVFrame;
}

namespace haldor::mediagraph {

class ConversionHold;

class SharedConversion {
public:
    SharedConversion();
    ~SharedConversion();
    SharedConversion(const SharedConversion&) = delete;
    SharedConversion& operator=(const SharedConversion&) = delete;

    // Makes `frame` the picture converted to `width` × `height` in `format` (an AVPixelFormat):
    // a reference to the planes another writer converted, else what `convert` makes of `frame`
    // (the caller's own frame, as it left it). While another writer converts, waits for it.
    // Wanting another size or format than the one kept, converts on its own. The conversion is
    // kept for the others only when another writer holds the picture: a lone writer's frame
    // stays its own.
    HRESULT Take(int width, int height, int format, const std::function<HRESULT(AVFrame*)>& convert,
                 AVFrame* frame);

private:
    friend class ConversionHold;
    friend ConversionHold HoldConversionOf(std::uint64_t serial);

    // Changed under the table's lock.
    std::uint64_t m_serial = 0;
    std::atomic<int> m_holds{0};

    std::mutex m_lock;  // guards what follows
    std::condition_variable m_converted;
    bool m_converting = false;
    AVFrame* m_kept = nullptr;  // empty until a writer keeps its conversion here
};

// A writer's hold on the conversion of one picture. Copies hold it too; the last one to go
// lets the converted planes go (those a writer still references stay with it).
class ConversionHold {
public:
    ConversionHold() = default;
    ~ConversionHold();
    ConversionHold(const ConversionHold& other);
    ConversionHold& operator=(const ConversionHold& other);
    ConversionHold(ConversionHold&& other) noexcept;
    ConversionHold& operator=(ConversionHold&& other) noexcept;

    SharedConversion* Get() const { return m_conversion; }
    explicit operator bool() const { return m_conversion != nullptr; }

private:
    friend ConversionHold HoldConversionOf(std::uint64_t serial);
    explicit ConversionHold(SharedConversion* conversion) : m_conversion(conversion) {}
    void Release();

    SharedConversion* m_conversion = nullptr;
};

// A hold on the conversion of the picture `serial` names, shared with the writers that hold it
// now; a fresh one when none does. None for serial 0 (a picture without a name): its writer
// converts on its own.
ConversionHold HoldConversionOf(std::uint64_t serial);

}  // namespace haldor::mediagraph
