// The channel text of a virtual-camera output a page starts ("startstreamvcam"): its name, the
// target its graph serves ("vcam") and its picture. The picture is the first present of "view"
// (a view's picture), "videoitem", "videoitemsource" and "scene", view 0 when none is; it is
// fitted "letterbox" unless "configuration\video\aspectmode" says otherwise.
#pragma once

#include "outputs/streaming_output_set.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

struct VirtualCameraChannel {
    CString name;
    CString target;
    CZorvicStreamingOutputSet picture;
};

// Reads `xml` into `channel` (written only on success). A size below 1 either way takes
// `outputSize`; a negative pad side is 0. The parse failure for text that is not XML;
// E_INVALIDARG for an empty name or target, a negative view or a side above the largest output
// side a channel may ask for (kMaxChannelOutputSide).
HRESULT ReadVirtualCameraChannel(const WCHAR* xml, SIZE outputSize, VirtualCameraChannel& channel);
