#include "records/item_presets.h"

#include <new>

#include "platform/base/guid_text.h"
#include "records/field_exchange.h"

namespace {

// A rectangle as its packed text in every mode; reading parses the attribute's text, the empty
// text when it is absent.
void ExchangeRectangle(CXMLSerializeNode& node, const haldor::xml::FieldNameView& name,
                       RectF& rect) {
    ExchangePacked(
        node, name, true, true, [&](CString& text) { FormatRectF(rect, text); },
        [&](PackedText text) { ParseRectF(rect, text); });
}

}  // namespace

bool CVideoItemPresetConfig::ExchangeXml(CXMLSerializeNode& node) {
    ExchangeRectangle(node, u"pos", pos);
    ExchangeRectangle(node, u"crop", crop);
    node.ExchangeField(u"visible", NODE_ATTRIBUTE, visible, 1);
    node.ExchangeField(u"alpha", NODE_ATTRIBUTE, alpha, 255);
    node.ExchangeField(u"cc_brightness", NODE_ATTRIBUTE, cc_brightness, 0);
    node.ExchangeField(u"cc_contrast", NODE_ATTRIBUTE, cc_contrast, 0);
    node.ExchangeField(u"cc_hue", NODE_ATTRIBUTE, cc_hue, 0);
    node.ExchangeField(u"cc_saturation", NODE_ATTRIBUTE, cc_saturation, 0);
    node.ExchangeField(u"rotate_x", NODE_ATTRIBUTE, rotate_x, 0);
    node.ExchangeField(u"rotate_y", NODE_ATTRIBUTE, rotate_y, 0);
    node.ExchangeField(u"rotate_z", NODE_ATTRIBUTE, rotate_z, 0);
    node.ExchangeField(u"rotate_canvas", NODE_ATTRIBUTE, rotate_canvas, 0);
    const GUID currentId = id;
    node.ExchangeField(u"id", NODE_ATTRIBUTE, id, currentId);
    return true;
}

HRESULT CreateVideoItemPreset(ComPtr<CVideoItemPreset>& preset) {
    preset.Reset();
    CVideoItemPreset* created = new (std::nothrow) CVideoItemPreset();
    if (created == nullptr) {
        return E_OUTOFMEMORY;
    }
    preset = created;
    return CoCreateGuid(&created->id);
}
