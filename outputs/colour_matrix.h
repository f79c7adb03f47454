// The RGB-to-YUV matrix of an output picture: three rows (Y, U, V) of four values (R, G, B,
// offset) on components in 0..1, as channels give it ("rgbtoyuv") or as the inverse of the
// YUV-to-RGB matrix they give ("yuvtorgb").
#pragma once

#include <array>
#include <optional>

#include "platform/text/cstring.h"

using ColourMatrix = std::array<float, 12>;

// ITU-R BT.601 for limited range (Y 16..235, chroma 16..240), offsets 16/255 and 128/255.
extern const ColourMatrix kDefaultColourMatrix;
// 1 on the diagonal of the three colour columns, 0 elsewhere.
extern const ColourMatrix kIdentityColourMatrix;

// The twelve numbers of a matrix text: exactly twelve comma-separated parts, each read by its
// leading decimal number (an empty part is 0). None for any other count; one pass over the text.
std::optional<ColourMatrix> ReadTwelveNumbers(const CString& text);

// `rgbToYuv` when it holds twelve numbers; else the first three rows of the inverse of
// `yuvToRgb` completed by the row (0, 0, 0, 1), when it holds twelve numbers and that matrix is
// invertible; else the default matrix.
void ParseColorMatrix(ColourMatrix& destination, const CString& rgbToYuv, const CString& yuvToRgb);
