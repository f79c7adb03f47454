// Where an output writes and as what: the target text and target type its writer graph is given,
// derived from the channel and the output's file.
#pragma once

#include "outputs/channel_description.h"
#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

struct OutputTarget {
    // The address, file or device, then (for streams and files) "\" and the options, each
    // "\vid:<codec>", "\aud:<codec>" or "\<extra>": "C:\a.mp4\\vid:libx264ext". For an RTMP
    // stream the address is "<url>+<stream name>", so the text holds the stream key: it is
    // handed to the writer and never shown.
    CString text;
    // "flash\rtmp", "flash\flv", "unk\<file type>", "replay", "renderdev", "renderclsid", "asf".
    CString type;
};

// E_INVALIDARG for a file-type target without a file and for a stream with neither address nor
// file; `target` is then left as it was. A replay target sets the type alone.
HRESULT GetOutputTarget(const ChannelDescription& channel, const CString& file,
                        OutputTarget& target);
