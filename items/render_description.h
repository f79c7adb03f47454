// The pieces of an item's render description that depend on nothing but their inputs: the key
// pass, letterbox bars, the fill colour, the 3D corner points and the outline object.
// Rectangles are unit fractions of the output canvas.
#pragma once

#include <vector>

#include "common/util/matrix4.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "records/item_packed_texts.h"
#include "records/item_place.h"

class CVideoSource;
struct IRenderObject;

namespace haldor::items {

// What items draw of the source: its rotation wrapper while it is turned, else its render
// object; none while the source has neither.
IRenderObject* DrawnObject(const CVideoSource& source);

// The shader that keys and colour-corrects the picture, with its registers.
struct KeyPass {
    CString shader;     // "{ccshader_...cc}" or "{ccshader_...nocc}"
    CString registers;  // rows "n,a,b,c,d" joined by "|"
};

// Rows 0 to 2 are the columns of `colorMatrix`, row 3 carries `alpha` / 255, rows 4 and 5 the
// key's values. `keying` is false when the source keys itself; `correct` picks the shader form
// that applies the colour rows.
KeyPass BuildKeyPass(const CVideoItemPlace& place, bool keying, bool correct,
                     const Matrix4& colorMatrix, INT alpha);
// Whether a shader name is one of the key shaders, after which alpha smoothing helps.
bool IsKeyShader(const CString& shader);

// `rect` shrunk about its centre to the shape of a picture of `pictureWidth` by
// `pictureHeight` on an output of `outputWidth` by `outputHeight`; unchanged while the output
// size is unknown.
void FitRectToPicture(RectF& rect, float pictureWidth, float pictureHeight, INT outputWidth,
                      INT outputHeight);
// The bars between `outer` and the `content` inside it: left, right, top, bottom, each only
// where there is a gap.
std::vector<RectF> LetterboxBars(const RectF& outer, const RectF& content);
// The bars' ARGB colour: the opacity in the top byte (clamped to 0..255, since nothing bounds
// an item's alpha) and the border's colour below it.
UINT FillColor(INT alpha, INT border);

// The 3D corner points of each rectangle in turn: x, y, z of its top-left, top-right,
// bottom-right and bottom-left corners, turned about `centre` by the tilts `rotateX` and
// `rotateY` and the spin `rotateZ` (whole degrees). The spin happens in output pixels so that
// it keeps right angles on a wide canvas; while the output size is unknown it turns the unit
// square as it is.
std::vector<float> RotatedCorners(const std::vector<RectF>& rects, float centreX, float centreY,
                                  INT rotateX, INT rotateY, INT rotateZ, INT outputWidth,
                                  INT outputHeight);

// A one-pixel outline object of `rect` on an output of `width` by `height`, drawn inside the
// rectangle's right and bottom edges.
CString FormatRectObject(INT width, INT height, const RectF& rect, bool invisible, bool pixalign,
                         UINT color);

}  // namespace haldor::items
