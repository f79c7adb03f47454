// The software video encoder's set-up from a channel: the codec name and the one parameter text
// that carries the bit rate, the key-frame rate and the channel's own codec options.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

struct VideoCodecSetup {
    CString name;
    CString parameters;
};

// `codecText` is the codec name followed by its options, each introduced by "&". An option is
// meant for the encoder's codec context ("ctx:" is put before it) unless it begins with "ex:",
// which marks it as the encoder's own and is dropped. The parameters lead with the bit rate
// ("ctx:b:") and the key-frame rate ("ctx:g:"). One pass over the text per rule.
VideoCodecSetup ReadVideoCodecText(const CString& codecText, const CString& bitrate,
                                   const CString& keyFrameRate);
