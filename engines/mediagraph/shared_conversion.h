// The YUV form of one picture that several writers record: outputs of the same composition
// (a recording and a stream, say) each take a copy of the same picture on the same frame, and
// each would convert it. The first writer that needs it converts it; the others reference the
// converted planes, which stay valid for each writer that holds them, however many newer
// pictures come after. A picture is named by the serial number the render engine gives its
// content; writers find the picture's conversion by it while any of them still holds it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/base/hresult.h"

extern "C" {
struct AVFrame;
}

namespace haldor::mediagraph {

class SharedConversion {
public:
    SharedConversion() = default;
    ~SharedConversion();
    SharedConversion(const SharedConversion&) = delete;
    SharedConversion& operator=(const SharedConversion&) = delete;

    // Fills `frame` (empty) with the picture converted to `width` × `height` in `format` (an
    // AVPixelFormat): a reference to the planes a writer converted already, else the planes
    // `convert` fills into `frame`, kept for the others. While another writer converts, waits
    // for it. Wanting another size or format than the one kept, converts on its own.
    HRESULT Take(int width, int height, int format, const std::function<HRESULT(AVFrame*)>& convert,
                 AVFrame* frame);

private:
    std::mutex m_lock;  // guards what follows
    std::condition_variable m_converted;
    bool m_converting = false;
    AVFrame* m_frame = nullptr;  // the converted picture, once a writer made it
};

// The conversion of the picture `serial` names, shared by the writers that hold it; a new one
// when none of them holds one now. None for serial 0 (a picture without a name): its writer
// converts on its own.
std::shared_ptr<SharedConversion> SharedConversionOf(std::uint64_t serial);

}  // namespace haldor::mediagraph
