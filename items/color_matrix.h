// The numbers behind an item's pixel shaders: the colour-correction matrix and the register texts
// the shaders read. A register text is rows of four floats, each row written as its row number and
// the four values separated by commas, the rows separated by "|".
#pragma once

#include "common/util/matrix4.h"
#include "engines/render/render_engine.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "records/item_packed_texts.h"

namespace haldor::items {

// Colour-correction settings as the item shows them: brightness, contrast and saturation from
// -100 to 100, hue in degrees, and whether studio-range video is expanded to full range.
struct ColorCorrection {
    INT brightness = 0;
    INT contrast = 0;
    INT hue = 0;
    INT saturation = 0;
    bool expandRange = false;
};

// range x brightness x contrast x saturation x hue, applied in that order to row-vector colours.
// Positive brightness scales up to 5 times and negative down to black; positive contrast and
// saturation reach 6 times, negative ones 0, both about mid grey and the luminance weights
// (0.3086, 0.6094, 0.082) respectively; the hue turns colours about the grey axis.
Matrix4 ComputeColorMatrix(const ColorCorrection& values);

// The two rows an item's transition shader reads; zero while no transition runs.
struct TransitionRegisters {
    float rows[2][4] = {};
};

// The item registers: the two transition rows, row 2 carrying `alpha` (0 to 1) in its last value,
// and row 3 the crop (left, top, right, bottom). Replaces `text`.
void FormatItemRegisters(CString& text, const TransitionRegisters& transition, float alpha,
                         const RectF& crop);
// The item registers without the transition rows: what changes the item's placement.
CString RegistersWithoutTransitionRows(const CString& itemRegisters);
// The panorama shader's one row: the view's radius, longitude and latitude.
void FormatPanoramaRegisters(CString& text, float radius, float longitude, float latitude);
// The mask shader's rows: the mask picture's texture rectangle (fx, fy, fu, fv), then the output
// size in pixels.
void FormatMaskRegisters(CString& text, const float textureRect[4], INT outputWidth,
                         INT outputHeight);

}  // namespace haldor::items

// The texture rectangle of an engine object: "fx", "fy", "fu", "fv" read in that order into
// `values`. The first read that does not answer S_OK ends the call with its answer; the values
// not read yet keep what they held.
HRESULT ReadEngineFxValue(float values[4], IRenderObject* object);
