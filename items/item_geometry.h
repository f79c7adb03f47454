// Rectangle and aspect helpers of item geometry. Rectangles are unit fractions (left, top,
// right, bottom) of the output canvas, of a source picture or of another rectangle; angles are
// whole degrees.
#pragma once

#include "platform/base/types.h"
#include "records/item_packed_texts.h"

// A whole number of degrees brought into 0..359.
INT WrapDegrees(INT angle);

// Whether a tilt or spin of `angle` degrees shows the picture's back. The remainder keeps the
// sign of the angle, so -90 to 90 is upright, positive angles repeat every 360 degrees, and every
// angle below -90 counts as turned over (-270 included, although it looks like +90): stored
// scenes were made with this rule, so it stays.
bool IsAxisFlipped(INT angle);

// The mirrors that the three rotations leave: a half spin mirrors both ways, and a tilt about
// the vertical (y) or horizontal (x) axis undoes one of them.
void ComputeRotationFlip(bool& horizontal, bool& vertical, INT rotateX, INT rotateY, INT rotateZ);

// Mirrors `rect` inside the unit square.
void FlipRect(RectF& rect, bool horizontal, bool vertical);

// Turns the unit square clockwise by `angle` (remainder of 360): 90, 180 and 270 move `in`
// with it; any other angle, negative ones included, copies `in`. `out` may be `in`.
void RotateRect(RectF& out, const RectF& in, INT angle);
void RotateRectInPlace(RectF& rect, INT angle);

// `rect` given in fractions of `reference`, as fractions of the space `reference` lives in, and
// back. Both leave `out` as it is when `reference` has no width or no height. `out` may be `rect`.
void MapRectFromUnit(RectF& out, const RectF& rect, const RectF& reference);
void MapRectToUnit(RectF& out, const RectF& rect, const RectF& reference);

// Where the whole unit square lands when its part `bounds` is shown at `rect`: the inverse of
// MapRectFromUnit(rect, bounds, outer). (0, 0, 1, 1) when either has no width or no height.
void MapRectToOuter(RectF& out, const RectF& rect, const RectF& bounds);

// Aspect fitting of a picture of `pictureWidth` by `pictureHeight` shown on an output of
// `outputWidth` by `outputHeight`: `width` and `height` are unit sizes on the output, changed so
// that the picture keeps its shape. Nothing changes when any of the four sizes is not positive.
// FitAspectHeight keeps the width, FitAspectWidth the height; FitAspectShrink fits inside the
// given box, FitAspectGrow covers it.
void FitAspectHeight(float pictureWidth, float pictureHeight, float outputWidth, float outputHeight,
                     float& width, float& height);
void FitAspectWidth(float pictureWidth, float pictureHeight, float outputWidth, float outputHeight,
                    float& width, float& height);
void FitAspectShrink(float pictureWidth, float pictureHeight, float outputWidth, float outputHeight,
                     float& width, float& height);
void FitAspectGrow(float pictureWidth, float pictureHeight, float outputWidth, float outputHeight,
                   float& width, float& height);
