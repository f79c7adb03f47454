// The texts that make an output's encoder: the render engine's hardware "encode" object and the
// configuration of the media graph that encodes in software. Both report to the main dialog's
// window with the encoder message and the sequence number of the output that built them, so
// that the dialog finds the output an event is about.
#pragma once

#include "outputs/colour_matrix.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/text/cstring.h"

struct EncoderEventTarget {
    HWND window = nullptr;
    LONG ownerSequence = -1;
};

struct HardwareEncoderRequest {
    CString objectId;
    // The scene object of the composition the encoder takes its pictures from.
    CString compositionId;
    ColourMatrix colourMatrix = kDefaultColourMatrix;
    CString hwcodec;
    // 100 ns; the encoder keeps the scene's own rate when 0.
    INT64 frameTime = 0;
};

// The "encode" object's description. The codec name comes from the channel, so it is set as a
// value, never placed into the text. The failure of a path access.
HRESULT HardwareEncoderDescription(const HardwareEncoderRequest& request,
                                   const EncoderEventTarget& events, CString& description);

// The encoder graph's configuration as laid out before its event values are set: the graph
// control text first, a splitter on both ends, the frame-rate converter's effect line when there
// is one, then the video encoder's.
CString EncoderGraphConfigurationTemplate(const CString& graphControl, bool withFrameRateConverter);
// That configuration with its event values. The graph control text is XML from the settings; a
// text that does not parse gives the parser's failure.
HRESULT EncoderGraphConfiguration(const CString& graphControl, bool withFrameRateConverter,
                                  const EncoderEventTarget& events, CString& configuration);
