// The layout settings of an output picture: what it shows, at which size, how the picture is
// fitted and padded, and the pixel format and colour matrix the render engine composes it in.
// Outputs with nearly equal settings share one composition (outputs/streaming_output.h); the
// virtual-camera outputs describe their picture with the same record.
#pragma once

#include "outputs/colour_matrix.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// What a composition draws (CZorvicStreamingOutputSet::sourceKind).
enum OutputSourceKind : INT {
    kOutputSourceView = 0,        // a view's workspace object ("workspace_wm-<n>")
    kOutputSourceItem = 1,        // one scene item, by its id
    kOutputSourceItemSource = 2,  // the source of one scene item, by the item's id
    kOutputSourceScene = 3,       // a scene, by its reference text
};

struct CZorvicStreamingOutputSet {
    CString sourceId;
    INT sourceKind = kOutputSourceView;
    INT mipmap = 0;
    INT noise = 0;  // non-zero: random noise in place of a picture
    INT width = 0;
    INT height = 0;
    CString aspectMode;            // "smart", "letterbox", "crop", "pad"; anything else stretches
    UINT padColour = 0xFF000000u;  // 0xAARRGGBB
    INT padLeft = 0;
    INT padTop = 0;
    INT padRight = 0;
    INT padBottom = 0;
    UINT biCompression = 0;
    UINT biBitCount = 0;
    UINT convMethod = 0;
    UINT outArgb = 0;
    UINT outPremul = 1;
    ColourMatrix colourMatrix = kDefaultColourMatrix;
};

// The object a view's picture is drawn from, "workspace_wm-<view>" (the view's watermark layer).
CString ViewPictureId(UINT view);

// Every colour-matrix value differs by less than 0.02 and every other field is equal (texts
// exactly, with case).
bool LayoutsNearlyEqual(const CZorvicStreamingOutputSet& a, const CZorvicStreamingOutputSet& b);
