#include "records/item_place.h"

#include "platform/base/guid_text.h"
#include "records/field_exchange.h"
#include "records/source_place.h"

namespace {

bool IsZero(const RectF& rect) {
    return rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0;
}

bool IsZero(const PointF& point) {
    return point.x == 0 && point.y == 0;
}

// The table's one-letter names, in a namespace of their own: the source record's table uses them
// too.
namespace item_place_fields {

using P = CVideoItemPlace;
using F = FieldForm;

// The attributes in exchange order; the packed groups stand after their single attributes.
const RecordField<P> kFields[]{
    AttributeField<P>{u"pos_left", &P::pos_left, 0, F::Single},
    AttributeField<P>{u"pos_top", &P::pos_top, 0, F::Single},
    AttributeField<P>{u"pos_right", &P::pos_right, 1, F::Single},
    AttributeField<P>{u"pos_bottom", &P::pos_bottom, 1, F::Single},
    PackedAttribute<P>{u"pos", &P::FormatPosition, &P::ParsePosition},
    AttributeField<P>{u"pos_an", &P::pos_an, 1},
    AttributeField<P>{u"crop_left", &P::crop_left, 0, F::Single},
    AttributeField<P>{u"crop_top", &P::crop_top, 0, F::Single},
    AttributeField<P>{u"crop_right", &P::crop_right, 0, F::Single},
    AttributeField<P>{u"crop_bottom", &P::crop_bottom, 0, F::Single},
    AttributeField<P>{u"crop_an", &P::crop_an, 1},
    PackedAttribute<P>{u"crop", &P::FormatCrop, &P::ParseCrop},
    AttributeField<P>{u"pixalign", &P::pixalign, 0},
    AttributeField<P>{u"zorder", &P::zorder, 0},
    AttributeField<P>{u"lockmove", &P::lockmove, 0},
    AttributeField<P>{u"keep_ar", &P::keep_ar, 1},
    AttributeField<P>{u"visible", &P::visible, 1},
    AttributeField<P>{u"visible_an", &P::visible_an, 1},
    AttributeField<P>{u"alpha", &P::alpha, 255},
    AttributeField<P>{u"alpha_an", &P::alpha_an, 1},
    AttributeField<P>{u"border", &P::border, 0},
    AttributeField<P>{u"cc_brightness", &P::cc_brightness, 0, F::Single},
    AttributeField<P>{u"cc_contrast", &P::cc_contrast, 0, F::Single},
    AttributeField<P>{u"cc_hue", &P::cc_hue, 0, F::Single},
    AttributeField<P>{u"cc_saturation", &P::cc_saturation, 0, F::Single},
    AttributeField<P>{u"cc_dynamicrange", &P::cc_dynamicrange, 0, F::Single},
    PackedAttribute<P>{u"cc", &P::FormatColorCorrection, &P::ParseColorCorrection},
    AttributeField<P>{u"cc_brightness_an", &P::cc_brightness_an, 1},
    AttributeField<P>{u"cc_contrast_an", &P::cc_contrast_an, 1},
    AttributeField<P>{u"cc_hue_an", &P::cc_hue_an, 1},
    AttributeField<P>{u"cc_saturation_an", &P::cc_saturation_an, 1},
    AttributeField<P>{u"key_antialiasing", &P::key_antialiasing, 2},
    AttributeField<P>{u"key_chromakey", &P::key_chromakey, 0},
    AttributeField<P>{u"key_chromakeytype", &P::key_chromakeytype, 0},
    AttributeField<P>{u"key_chromahue", &P::key_chromahue, 0, F::Single},
    AttributeField<P>{u"key_chromarang", &P::key_chromarang, 25, F::Single},
    AttributeField<P>{u"key_chromaranga", &P::key_chromaranga, 0, F::Single},
    AttributeField<P>{u"key_chromabr", &P::key_chromabr, 50, F::Single},
    AttributeField<P>{u"key_chromasat", &P::key_chromasat, 50, F::Single},
    PackedAttribute<P>{u"key_chromacfg", &P::FormatChromaKeyConfig, &P::ParseChromaKeyConfig},
    AttributeField<P>{u"key_colorrgb", &P::key_colorrgb, 0, F::Single},
    AttributeField<P>{u"key_colorrang", &P::key_colorrang, 25, F::Single},
    AttributeField<P>{u"key_colorranga", &P::key_colorranga, 0, F::Single},
    PackedAttribute<P>{u"key_colorcfg", &P::FormatColorKeyConfig, &P::ParseColorKeyConfig},
    AttributeField<P>{u"key_chromargbkeyprimary", &P::key_chromargbkeyprimary, 1, F::Single},
    AttributeField<P>{u"key_chromargbkeythresh", &P::key_chromargbkeythresh, 50, F::Single},
    AttributeField<P>{u"key_chromargbkeybalance", &P::key_chromargbkeybalance, 0, F::Single},
    PackedAttribute<P>{u"key_chromargbcfg", &P::FormatChromaRgbConfig, &P::ParseChromaRgbConfig},
    AttributeField<P>{u"pan", &P::pan, 0},
    // The panorama text is the only form of its values: absent, it gives R 1 and la, fi 0.
    PackedAttribute<P>{u"pan_config", &P::FormatPanConfig, &P::ParsePanConfig, true},
    AttributeField<P>{u"rotate_x", &P::rotate_x, 0, F::Single},
    AttributeField<P>{u"rotate_y", &P::rotate_y, 0, F::Single},
    AttributeField<P>{u"rotate_z", &P::rotate_z, 0, F::Single},
    AttributeField<P>{u"rotate_canvas", &P::rotate_canvas, 0, F::Single},
    PackedAttribute<P>{u"rotate", &P::FormatRotate, &P::ParseRotate},
    AttributeField<P>{u"rotate_x_an", &P::rotate_x_an, 1},
    AttributeField<P>{u"rotate_y_an", &P::rotate_y_an, 1},
    AttributeField<P>{u"rotate_z_an", &P::rotate_z_an, 1},
    AttributeField<P>{u"offset_x", &P::offset_x, 0, F::Single},
    AttributeField<P>{u"offset_y", &P::offset_y, 0, F::Single},
    PackedAttribute<P>{u"offset", &P::FormatOffset, &P::ParseOffset},
    AttributeField<P>{u"ShowPosition", &P::ShowPosition, 0},
    AttributeField<P>{u"OverlayURL", &P::OverlayURL, 0},
    AttributeField<P>{u"OverlayConfig", &P::OverlayConfig, 0},
    AttributeField<P>{u"transitionid", &P::transitionid, 0},
    AttributeField<P>{u"transitiontime", &P::transitiontime, 300},
    AttributeField<P>{u"trscenter", &P::trscenter, 0},
    AttributeField<P>{u"trscexit", &P::trscexit, 0},
    AttributeField<P>{u"edgeeffectid", &P::edgeeffectid, 0},
    AttributeField<P>{u"edgeeffectcfg", &P::edgeeffectcfg, 0},
    AttributeField<P>{u"edgeeffectmask", &P::edgeeffectmask, 0},
    AttributeField<P>{u"edgeeffectmaskmode", &P::edgeeffectmaskmode, 0},
};

}  // namespace item_place_fields
}  // namespace

CVideoItemPlace::CVideoItemPlace() {
    CoCreateGuid(&id);
}

bool CVideoItemPlace::ExchangeXml(CXMLSerializeNode& node) {
    ExchangeOwnFields(node);
    if (node.loading) {
        const std::optional<std::string_view> text = LoadedAttributeText(node, u"File", false);
        if (text && !text->empty()) {
            TakeShowPosition(ShowPositionOfFileText(PackedText(*text)));
        }
    }
    return true;
}

void CVideoItemPlace::TakeShowPosition(const std::optional<INT>& fromFileText) {
    if (fromFileText) {
        ShowPosition = *fromFileText;
    }
}

void CVideoItemPlace::ExchangeOwnFields(CXMLSerializeNode& node) {
    ExchangeRecordFields<CVideoItemPlace>(node, *this, item_place_fields::kFields);

    if (node.loading) {
        CXMLSerializeNode child = node.GetChild(u"effects", NODE_ELEMENT, false);
        if (!child.ExchangeObject(effects)) {
            CVideoItemEffectsPlace none;
            effects.Swap(none);
        }
    } else if (!effects.effects.empty()) {
        CXMLSerializeNode child = node.GetChild(u"effects", NODE_ELEMENT, false);
        child.ExchangeObject(effects);
    }

    // An id that is missing, or is no braced GUID, leaves the item its identity.
    const GUID currentId = id;
    node.ExchangeField(u"id", NODE_ATTRIBUTE, id, currentId);

    // The bounds are written only when set, so they are seldom there.
    ExchangePacked(
        node, u"pos_bounds", !IsZero(pos_bounds), true,
        [&](CString& text) { FormatRectF(pos_bounds, text); },
        [&](PackedText text) { ParseRectF(pos_bounds, text); }, false);
    ExchangePacked(
        node, u"size_bounds", !IsZero(size_bounds), true,
        [&](CString& text) { FormatPointF(size_bounds, text); },
        [&](PackedText text) { ParsePointF(size_bounds, text); }, false);
}

void SwapItemPlaces(CVideoItemPlace& a, CVideoItemPlace& b) {
    // Through copies: the records' assignment is what keeps the effects and bounds whole.
    const CVideoItemPlace held(a);
    a = b;
    b = held;
}
