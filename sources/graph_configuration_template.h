// The template of a graph configuration: the fixed skeleton of the `configure` document with its
// fourteen places filled, from parsed settings texts and the effect lines of the video and
// audio streams. Internal to the graph configuration.
#pragma once

#include "platform/text/cstring.h"

namespace haldor::sources {

// What goes into the stream-delay place of the video chain.
enum class StreamDelayLine { None, Chain, DelayAlone };

struct GraphTemplate {
    // Settings texts, already parsed and written out again (xml_settings_text.h).
    CString graphControl;    // the first child of `configure`
    CString rendererConfig;  // inside `target\video`
    CString soundDevice;     // inside `target`, after `video`
    // The video chain, in document order, then the audio decoder and the connection.
    bool cardVideoDecoder = false;
    bool streamCorrection = true;
    bool frameRateConverter = false;
    StreamDelayLine streamDelay = StreamDelayLine::None;
    bool delayReduction = false;
    int smartCameraMode = 0;  // 1 the smart-camera effect; 3 background removal and its link
    bool clockSync = false;
    bool cardAudioDecoder = false;
};

// The template text. Every piece of it is either fixed or parsed XML, so the text is well-formed.
CString ComposeGraphTemplate(const GraphTemplate& plan);

}  // namespace haldor::sources
