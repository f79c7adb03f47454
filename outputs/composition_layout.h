// How a composition lays its picture out in the output frame, and the texts it hands the render
// engine, from plain values: where the picture goes and which part of the source it shows, the
// pad bands around it, the picture or noise object and the scene object's description. Nothing
// here touches an engine or a lock; CZorvicStreamingOutput::BuildCompositionObject feeds it.
#pragma once

#include "outputs/streaming_output_set.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// The composed frame is always of even size, as encoders of subsampled chroma need it: an odd
// size is rounded up.
INT EvenFrameSize(INT size);

// A picture laid out in a frame, in pixels.
struct CompositionLayout {
    SIZE frame{0, 0};
    SIZE source{0, 0};
    RECT sourcePart{0, 0, 0, 0};  // the part of the source drawn
    RECT picture{0, 0, 0, 0};     // where in the frame it is drawn
};

// Lays a source of `source` pixels out in a frame of `frame` pixels, inside the settings' pad
// (the whole frame when the pad leaves nothing), by the aspect mode compared without case:
// "letterbox" fits the source inside, "smart" fits it without enlarging it, "crop" cuts the
// source to fill, "pad" draws it 1:1 cut to what fits, anything else stretches. Each is centred.
// Sizes below 1 leave the whole source stretched over the padded frame.
CompositionLayout LayOutPicture(const CZorvicStreamingOutputSet& settings, SIZE frame, SIZE source);

// Whether both the source part and the picture are at least one pixel each way.
bool HasPicture(const CompositionLayout& layout);

// The fill objects around the picture, in the pad colour made opaque: none when the colour's
// RGB part is 0, one full-frame fill when there is no picture, else the top, bottom, left and
// right bands (a band may be of zero size).
CString FormatPadBands(UINT padColour, const CompositionLayout& layout);

// The object that draws the engine object `pictureId` where the layout puts it, cut to the
// source part, with the item's pixel-shader element (empty for none). The failure of reading
// the shader's XML, else S_OK with `text` set.
HRESULT FormatPictureObject(CString& text, const CString& pictureId, INT mipmap,
                            const CompositionLayout& layout, const CString& pixelShaderXml);

// The bitmap the noise shader draws on, and the object that draws it over the whole frame with
// the dialog's noise registers (RandomNoiseValues::FormatRegisters).
CString FormatNoiseBitmap(const CString& compositionId, INT width, INT height);
CString FormatNoiseObject(const CString& compositionId, const CString& registers);

// The scene object of composition `compositionId`: the frame's size and the settings' pixel
// format, the pad list, then the object list, then the settings' colour matrix.
CString FormatCompositionDescription(const CString& compositionId, SIZE frame,
                                     const CZorvicStreamingOutputSet& settings,
                                     const CString& padList, const CString& objectList);

// From what an item reports of itself (its placement text: its own object first), the engine
// object it draws and that object's pixel-shader element (empty when it has none). E_FAIL when
// the first object names no id; the failure of reading the text as XML.
HRESULT ReadItemPicture(const CString& placementText, CString& pictureId, CString& pixelShaderXml);
