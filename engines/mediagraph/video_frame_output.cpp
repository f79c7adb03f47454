#include "engines/mediagraph/video_frame_output.h"

#include <utility>

namespace haldor::mediagraph {
namespace video_frame_output {

// Larger frames than any output takes are not generated.
constexpr LONG kMaxFrameSide = 8192;

}  // namespace video_frame_output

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
        m_sink->DeliverFrameDue(time, source.clockOrigin + time, pixels.data(),
                                static_cast<LONG>(pixels.size()));
    }
    if (source.grab) {
        source.grab->Deliver(time, width, height, pixels);
    }
}

void VideoFrameOutput::Push(const FrameSource& source, REFERENCE_TIME position) {
    if (!source.mediaFile.empty()) {
        PushDecoded(source, position, false);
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
    const REFERENCE_TIME time = period * source.frameTime;
    const std::vector<BYTE>& frame =
        m_generated.Paint(source.width, source.height, source.colour, source.testPattern, time);
    // Set after delivering: a sink opened anew forgets what went out before.
    Deliver(source, time, source.width, source.height, frame);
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

bool VideoFrameOutput::PushDecoded(const FrameSource& source, REFERENCE_TIME position,
                                   bool ownOnly) {
    MediaFileDecoder* decoder = DecoderFor(source);
    if (decoder == nullptr) {
        return true;  // nothing will ever come
    }
    auto [picture, settled] = decoder->PictureAt(position);
    if (!picture || (ownOnly && !settled)) {
        return false;
    }
    if (picture != m_lastPicture || source.allocator.Get() != m_sinkObject) {
        Deliver(source, picture->time, picture->width, picture->height, picture->pixels);
        m_lastPicture = std::move(picture);
    }
    return true;
}

bool VideoFrameOutput::ShowPaused(const FrameSource& source, REFERENCE_TIME position) {
    // Without a sink there is nowhere to show it: attaching one wakes the graph again.
    return source.mediaFile.empty() || !source.allocator || PushDecoded(source, position, true);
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
