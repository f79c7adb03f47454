// How item property values are written and read as text, and the refreshes that follow a set.
// Shared by the files that handle the item's property names.
#pragma once

#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "records/item_packed_texts.h"

class CVideoItem;

namespace haldor::items::props {

// Flags: "1" or "0"; any non-zero decimal sets them.
CString FlagText(INT value);
INT ReadFlag(const CString& text);
// Integers: "%d"; a text that is no number reads 0.
CString IntText(INT value);
INT ReadInt(const CString& text);
// Fractions: "%.9e".
CString FloatText(float value);
float ReadFloat(const CString& text);
// Four fractions "%.9e,%.9e,%.9e,%.9e"; reading splits at every ',' and needs `count` pieces,
// each read as a number (an empty piece is 0): false, `values` untouched, with fewer.
CString RectText(const RectF& rect);
bool ReadFloats(const CString& text, std::size_t count, std::vector<float>& values);

// The answer of a get (the value written) or of a set in the wrong direction.
inline HRESULT Answer(CString& value, const CString& text) {
    value = text;
    return S_OK;
}

// The refreshes after a set: the item's scene, or with `pinned` set every scene that shows an
// item of the source.
void RefreshScenes(CVideoItem& item, INT pinned);
// The sources lists of the views that show the item's scene.
void RefreshShowingSourceLists(CVideoItem& item);

}  // namespace haldor::items::props
