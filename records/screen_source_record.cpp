#include "records/screen_source_record.h"

#include <limits>

namespace {

// The rectangle at left, top with that size; all zero when it is empty or reaches beyond the
// coordinate range.
RECT RectFromSize(INT left, INT top, INT width, INT height) {
    const INT64 right = static_cast<INT64>(left) + width;
    const INT64 bottom = static_cast<INT64>(top) + height;
    constexpr INT64 kMax = std::numeric_limits<LONG>::max();
    if (width <= 0 || height <= 0 || right > kMax || bottom > kMax) {
        return RECT{0, 0, 0, 0};
    }
    return RECT{left, top, static_cast<LONG>(right), static_cast<LONG>(bottom)};
}

}  // namespace

bool CScreenSourceXML::ExchangeXml(CXMLSerializeNode& node) {
    INT left = rect.left;
    INT top = rect.top;
    // Differences taken in 64 bits: the stored text of an unusual rectangle wraps as 32-bit
    // arithmetic would instead of overflowing.
    INT width = static_cast<INT>(static_cast<INT64>(rect.right) - rect.left);
    INT height = static_cast<INT>(static_cast<INT64>(rect.bottom) - rect.top);
    INT64 handle = hwnd;
    node.ExchangeField(u"left", NODE_ATTRIBUTE, left, 0);
    node.ExchangeField(u"top", NODE_ATTRIBUTE, top, 0);
    node.ExchangeField(u"width", NODE_ATTRIBUTE, width, 0);
    node.ExchangeField(u"height", NODE_ATTRIBUTE, height, 0);
    node.ExchangeField(u"hwnd", NODE_ATTRIBUTE, handle, 0);
    node.ExchangeField(u"module", NODE_ATTRIBUTE, module, CString());
    node.ExchangeField(u"window", NODE_ATTRIBUTE, window, CString());
    node.ExchangeField(u"class", NODE_ATTRIBUTE, className, CString());
    node.ExchangeField(u"wclient", NODE_ATTRIBUTE, wclient, 0);
    node.ExchangeField(u"desktop", NODE_ATTRIBUTE, desktop, CString());
    if (node.loading) {
        rect = RectFromSize(left, top, width, height);
        hwnd = handle;
        module.MakeLower();
    }
    return true;
}
