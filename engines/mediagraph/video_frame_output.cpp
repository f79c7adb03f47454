#include "engines/mediagraph/video_frame_output.h"

#include <utility>

namespace haldor::mediagraph {
namespace video_frame_output {

// Larger frames than any output takes are not generated.
constexpr LONG kMaxFrameSide = 8192;

}  // namespace video_frame_output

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

bool VideoFrameOutput::OpenSink(IUnknown* allocator, LONG width, LONG height) {
    if (allocator != m_sinkObject || width != m_sinkWidth || height != m_sinkHeight) {
        End();
        if (allocator != nullptr) {
            ComPtr<IVideoFrameSink> sink;
            if (SUCCEEDED(allocator->QueryInterface(
                    uuidof<IVideoFrameSink>(), reinterpret_cast<void**>(sink.GetAddressOf()))) &&
                SUCCEEDED(sink->StartStream(width, height))) {
                m_sink = std::move(sink);
            }
        }
        // Remembered even without a sink, so that a refusing object is asked once.
        m_sinkObject = allocator;
        m_sinkWidth = width;
        m_sinkHeight = height;
    }
    return m_sink != nullptr;
}

void VideoFrameOutput::Deliver(const FrameSource& source, REFERENCE_TIME time, LONG width,
                               LONG height, const std::vector<BYTE>& pixels) {
    if (OpenSink(source.allocator.Get(), width, height)) {
        m_sink->DeliverFrame(time, pixels.data(), static_cast<LONG>(pixels.size()));
    }
    if (source.grab) {
        source.grab->Deliver(time, width, height, pixels);
    }
}

void VideoFrameOutput::Push(const FrameSource& source, REFERENCE_TIME position) {
    if (!source.mediaFile.empty()) {
        PushDecoded(source, position);
    } else {
        PushGenerated(source, position);
    }
}

void VideoFrameOutput::PushGenerated(const FrameSource& source, REFERENCE_TIME position) {
    using video_frame_output::kMaxFrameSide;
    if (source.width <= 0 || source.height <= 0 || source.width > kMaxFrameSide ||
        source.height > kMaxFrameSide || source.frameTime <= 0) {
        return;
    }
    const LONGLONG period = position / source.frameTime;
    if (period == m_lastPeriod && source.allocator.Get() == m_sinkObject) {
        return;
    }
    Paint(source);
    // Set after delivering: a sink opened anew forgets what went out before.
    Deliver(source, period * source.frameTime, m_width, m_height, m_frame);
    m_lastPeriod = period;
}

MediaFileDecoder* VideoFrameOutput::DecoderFor(const FrameSource& source) {
    if (source.mediaFile != m_decodedFile || source.build != m_decodedBuild) {
        m_decoder.reset();
        m_lastPicture.reset();
        m_decodedFile = source.mediaFile;
        m_decodedBuild = source.build;
        m_decoderTried = false;
    }
    if (!m_decoder && !m_decoderTried) {
        m_decoderTried = true;
        std::string error;
        m_decoder = MediaFileDecoder::Open(source.mediaFile, &error);
    }
    return m_decoder.get();
}

void VideoFrameOutput::PushDecoded(const FrameSource& source, REFERENCE_TIME position) {
    MediaFileDecoder* decoder = DecoderFor(source);
    if (decoder == nullptr) {
        return;
    }
    std::shared_ptr<const DecodedPicture> picture = decoder->PictureAt(position);
    if (!picture || (picture == m_lastPicture && source.allocator.Get() == m_sinkObject)) {
        return;
    }
    Deliver(source, picture->time, picture->width, picture->height, picture->pixels);
    m_lastPicture = std::move(picture);
}

void VideoFrameOutput::End() {
    if (m_sink) {
        std::exchange(m_sink, nullptr)->EndStream();
    }
    m_sinkObject = nullptr;
    m_sinkWidth = 0;
    m_sinkHeight = 0;
    m_lastPeriod = -1;
    m_lastPicture.reset();
}

}  // namespace haldor::mediagraph
