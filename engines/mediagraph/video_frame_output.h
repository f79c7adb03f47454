// The running graph's picture: one generated frame per frame period, in the media's or device's
// colour, pushed into the attached frame sink ("Render:VMR9Allocator") and to the grab effect.
// Used by the graph's worker thread only, with no lock held, since the sink and the grab
// callback may be host code.
#pragma once

#include <vector>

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
    REFERENCE_TIME frameTime = 0;
};

class VideoFrameOutput {
public:
    // Pushes the frame of the period `position` falls in, unless that frame went out already.
    void Push(const FrameSource& source, REFERENCE_TIME position);
    // Ends the sink's stream when one is open (the graph stopped).
    void End();

private:
    bool OpenSink(const FrameSource& source);
    void Paint(const FrameSource& source);

    ComPtr<IVideoFrameSink> m_sink;
    IUnknown* m_sinkObject = nullptr;  // the attachment m_sink was asked of, for identity only
    LONG m_width = 0;
    LONG m_height = 0;
    COLORREF m_colour = 0;
    std::vector<BYTE> m_frame;  // BGRA, top-down
    LONGLONG m_lastPeriod = -1;
};

}  // namespace haldor::mediagraph
