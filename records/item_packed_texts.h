// Packed settings texts of the item record and the plain rectangle and point texts, such as
// "l:0.000000000e+00|t:0.000000000e+00|r:1.000000000e+00|b:1.000000000e+00" (the writing and
// parsing rules are those of records/packed_text.h). The rectangle and point texts work on plain
// floats, so other records share them (a source's zoom, a preset's rectangles).
#pragma once

#include "platform/text/cstring.h"
#include "records/packed_text.h"

struct RectF {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

struct PointF {
    float x = 0;
    float y = 0;
};

// "l:%.9e|t:%.9e|r:%.9e|b:%.9e"; parsing starts from four zeros. `text` is replaced; a null
// text to parse is the empty text.
void FormatRectF(const RectF& rect, CString& text);
void ParseRectF(RectF& rect, PackedText text);

// "x:%.9e|y:%.9e"; parsing starts from two zeros.
void FormatPointF(const PointF& point, CString& text);
void ParsePointF(PointF& point, PackedText text);
