#include "engines/mediagraph/video_frame_output.h"

#include <utility>

namespace haldor::mediagraph {
namespace {

// Larger frames than any output takes are not generated.
constexpr LONG kMaxFrameSide = 8192;

}  // namespace

void VideoFrameOutput::Paint(const FrameSource& source) {
    if (source.width == m_width && source.height == m_height && source.colour == m_colour &&
        !m_frame.empty()) {
        return;
    }
    m_width = source.width;
    m_height = source.height;
    m_colour = source.colour;
    // COLORREF holds red in its low byte; frames are BGRA.
    const BYTE pixel[4] = {static_cast<BYTE>(m_colour >> 16), static_cast<BYTE>(m_colour >> 8),
                           static_cast<BYTE>(m_colour), 0xFF};
    m_frame.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4);
    for (std::size_t i = 0; i < m_frame.size(); i += 4) {
        std::copy(pixel, pixel + 4, m_frame.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool VideoFrameOutput::OpenSink(const FrameSource& source) {
    if (source.allocator.Get() != m_sinkObject || source.width != m_width ||
        source.height != m_height) {
        End();
        if (source.allocator) {
            ComPtr<IVideoFrameSink> sink;
            if (SUCCEEDED(source.allocator->QueryInterface(
                    uuidof<IVideoFrameSink>(), reinterpret_cast<void**>(sink.GetAddressOf()))) &&
                SUCCEEDED(sink->StartStream(source.width, source.height))) {
                m_sink = std::move(sink);
            }
        }
        // Remembered even without a sink, so that a refusing object is asked once.
        m_sinkObject = source.allocator.Get();
    }
    return m_sink != nullptr;
}

void VideoFrameOutput::Push(const FrameSource& source, REFERENCE_TIME position) {
    if (source.width <= 0 || source.height <= 0 || source.width > kMaxFrameSide ||
        source.height > kMaxFrameSide || source.frameTime <= 0) {
        return;
    }
    const LONGLONG period = position / source.frameTime;
    if (period == m_lastPeriod && source.allocator.Get() == m_sinkObject) {
        return;
    }
    const bool sinkOpen = OpenSink(source);
    Paint(source);
    m_lastPeriod = period;
    const LONGLONG time = period * source.frameTime;
    if (sinkOpen) {
        m_sink->DeliverFrame(time, m_frame.data(), static_cast<LONG>(m_frame.size()));
    }
    if (source.grab) {
        source.grab->Deliver(time, m_width, m_height, m_frame);
    }
}

void VideoFrameOutput::End() {
    if (m_sink) {
        std::exchange(m_sink, nullptr)->EndStream();
    }
    m_sinkObject = nullptr;
    m_lastPeriod = -1;
}

}  // namespace haldor::mediagraph
