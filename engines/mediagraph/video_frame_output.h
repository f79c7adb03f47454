// The running graph's picture, pushed into the attached frame sink ("Render:VMR9Allocator") and
// to the grab effect: a media file's decoded pictures as their times come, or, for other sources,
// one generated frame per frame period (generated_frame.h): the media's colour, or the device's
// moving test pattern. Used by the graph's worker thread only, with no lock held, since the sink
// and the grab callback may be host code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engines/mediagraph/generated_frame.h"
#include "engines/mediagraph/media_file_decoder.h"
#include "engines/mediagraph/video_grab_filter.h"
#include "engines/render/video_frame_sink.h"

namespace haldor::mediagraph {

// What one tick of a running graph knows about its picture, taken under the graph's lock.
struct FrameSource {
    ComPtr<IUnknown> allocator;  // the attached sink object, or null
    ComPtr<VideoGrabFilter> grab;
    LONG width = 0;
    LONG height = 0;
    COLORREF colour = 0;
    // A capture device's: the colour with its moving box rather than the colour alone.
    bool testPattern = false;
    REFERENCE_TIME frameTime = 0;
    // The platform clock's time at the graph's time 0: a frame is due at this plus its time.
    REFERENCE_TIME clockOrigin = 0;
    // The media file whose pictures are decoded; empty for generated frames. A new build
    // decodes anew.
    std::u16string mediaFile;
    ULONGLONG build = 0;
};

class VideoFrameOutput {
public:
    // Pushes the picture for `position` unless it went out already.
    void Push(const FrameSource& source, REFERENCE_TIME position);
    // A paused graph's picture: a media file shows the picture of its position, as a paused
    // player shows where it was loaded or sought to (a clip that had ended shows its last
    // picture); other sources keep what showed. False while that picture is being decoded.
    bool ShowPaused(const FrameSource& source, REFERENCE_TIME position);
    // Ends the sink's stream when one is open (the graph stopped). The decoder stays, so that
    // running again goes on where it was.
    void End();

private:
    void PushGenerated(const FrameSource& source, REFERENCE_TIME position);
    // False when the file has no picture for `position` yet, or, with `ownOnly`, only an
    // earlier one (a running graph shows a late picture until the right one comes).
    bool PushDecoded(const FrameSource& source, REFERENCE_TIME position, bool ownOnly);
    // The decoder of the source's file, opened when the file or build changed; null when the
    // file cannot be decoded (asked once per build).
    MediaFileDecoder* DecoderFor(const FrameSource& source);
    bool OpenSink(IUnknown* allocator, LONG width, LONG height);
    void Deliver(const FrameSource& source, REFERENCE_TIME time, LONG width, LONG height,
                 const std::vector<BYTE>& pixels);

    ComPtr<IVideoFrameSink> m_sink;
    IUnknown* m_sinkObject = nullptr;  // the attachment m_sink was asked of, for identity only
    LONG m_sinkWidth = 0;
    LONG m_sinkHeight = 0;
    GeneratedFrame m_generated;
    LONGLONG m_lastPeriod = -1;
    // Decoded pictures.
    std::unique_ptr<MediaFileDecoder> m_decoder;
    std::u16string m_decodedFile;
    ULONGLONG m_decodedBuild = 0;
    bool m_decoderTried = false;
    std::shared_ptr<const DecodedPicture> m_lastPicture;
};

}  // namespace haldor::mediagraph
