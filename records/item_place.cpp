#include "records/item_place.h"

#include "platform/base/guid_text.h"
#include "records/packed_exchange.h"

namespace {

bool IsZero(const RectF& rect) {
    return rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0;
}

bool IsZero(const PointF& point) {
    return point.x == 0 && point.y == 0;
}

}  // namespace

CVideoItemPlace::CVideoItemPlace() {
    CoCreateGuid(&id);
}

bool CVideoItemPlace::ExchangeXml(CXMLSerializeNode& node) {
    // Single attributes of the packed groups are written in mode 0, the packed ones in mode 1;
    // any other mode writes neither. Reading takes both.
    const bool singles = node.loading || node.mode == 0;
    const bool packedMode = node.mode == 1;
    auto single = [&](const WCHAR* name, auto& field, const auto& loadDefault) {
        if (singles) {
            node.ExchangeField(name, NODE_ATTRIBUTE, field, loadDefault);
        }
    };
    auto always = [&](const WCHAR* name, auto& field, const auto& loadDefault) {
        node.ExchangeField(name, NODE_ATTRIBUTE, field, loadDefault);
    };
    auto group = [&](const WCHAR* name, auto format, auto parse) {
        ExchangePacked(node, name, packedMode, false, format, parse);
    };
    auto rectangle = [&](const WCHAR* name, float& left, float& top, float& right, float& bottom) {
        group(
            name,
            [&](CString& text) {
                FormatRectF({left, top, right, bottom}, text);
            },
            [&](const WCHAR* text) {
                RectF rect;
                ParseRectF(rect, text);
                left = rect.left;
                top = rect.top;
                right = rect.right;
                bottom = rect.bottom;
            });
    };

    single(u"pos_left", pos_left, 0.0f);
    single(u"pos_top", pos_top, 0.0f);
    single(u"pos_right", pos_right, 1.0f);
    single(u"pos_bottom", pos_bottom, 1.0f);
    rectangle(u"pos", pos_left, pos_top, pos_right, pos_bottom);
    always(u"pos_an", pos_an, 1);
    single(u"crop_left", crop_left, 0.0f);
    single(u"crop_top", crop_top, 0.0f);
    single(u"crop_right", crop_right, 0.0f);
    single(u"crop_bottom", crop_bottom, 0.0f);
    always(u"crop_an", crop_an, 1);
    rectangle(u"crop", crop_left, crop_top, crop_right, crop_bottom);
    always(u"pixalign", pixalign, 0);
    always(u"zorder", zorder, 0);
    always(u"lockmove", lockmove, 0);
    always(u"keep_ar", keep_ar, 1);
    always(u"visible", visible, 1);
    always(u"visible_an", visible_an, 1);
    always(u"alpha", alpha, 255);
    always(u"alpha_an", alpha_an, 1);
    always(u"border", border, 0);

    single(u"cc_brightness", cc_brightness, 0);
    single(u"cc_contrast", cc_contrast, 0);
    single(u"cc_hue", cc_hue, 0);
    single(u"cc_saturation", cc_saturation, 0);
    single(u"cc_dynamicrange", cc_dynamicrange, 0);
    group(
        u"cc", [&](CString& text) { FormatColorCorrection(text); },
        [&](const WCHAR* text) { ParseColorCorrection(text); });
    always(u"cc_brightness_an", cc_brightness_an, 1);
    always(u"cc_contrast_an", cc_contrast_an, 1);
    always(u"cc_hue_an", cc_hue_an, 1);
    always(u"cc_saturation_an", cc_saturation_an, 1);

    always(u"key_antialiasing", key_antialiasing, 2);
    always(u"key_chromakey", key_chromakey, 0);
    always(u"key_chromakeytype", key_chromakeytype, 0);
    single(u"key_chromahue", key_chromahue, 0);
    single(u"key_chromarang", key_chromarang, 25);
    single(u"key_chromaranga", key_chromaranga, 0);
    single(u"key_chromabr", key_chromabr, 50);
    single(u"key_chromasat", key_chromasat, 50);
    group(
        u"key_chromacfg", [&](CString& text) { FormatChromaKeyConfig(text); },
        [&](const WCHAR* text) { ParseChromaKeyConfig(text); });
    single(u"key_colorrgb", key_colorrgb, 0);
    single(u"key_colorrang", key_colorrang, 25);
    single(u"key_colorranga", key_colorranga, 0);
    group(
        u"key_colorcfg", [&](CString& text) { FormatColorKeyConfig(text); },
        [&](const WCHAR* text) { ParseColorKeyConfig(text); });
    single(u"key_chromargbkeyprimary", key_chromargbkeyprimary, 1);
    single(u"key_chromargbkeythresh", key_chromargbkeythresh, 50);
    single(u"key_chromargbkeybalance", key_chromargbkeybalance, 0);
    group(
        u"key_chromargbcfg", [&](CString& text) { FormatChromaRgbConfig(text); },
        [&](const WCHAR* text) { ParseChromaRgbConfig(text); });

    always(u"pan", pan, 0);
    // The panorama text is the only form: written in every mode, and parsed on reading even
    // when absent, which gives R 1 and la, fi 0.
    ExchangePacked(
        node, u"pan_config", true, true, [&](CString& text) { FormatPanConfig(text); },
        [&](const WCHAR* text) { ParsePanConfig(text); });

    single(u"rotate_x", rotate_x, 0);
    single(u"rotate_y", rotate_y, 0);
    single(u"rotate_z", rotate_z, 0);
    single(u"rotate_canvas", rotate_canvas, 0);
    group(
        u"rotate", [&](CString& text) { FormatRotate(text); },
        [&](const WCHAR* text) { ParseRotate(text); });
    always(u"rotate_x_an", rotate_x_an, 1);
    always(u"rotate_y_an", rotate_y_an, 1);
    always(u"rotate_z_an", rotate_z_an, 1);
    single(u"offset_x", offset_x, 0.0f);
    single(u"offset_y", offset_y, 0.0f);
    group(
        u"offset", [&](CString& text) { FormatOffset(text); },
        [&](const WCHAR* text) { ParseOffset(text); });

    always(u"ShowPosition", ShowPosition, 0);
    always(u"OverlayURL", OverlayURL, CString());
    always(u"OverlayConfig", OverlayConfig, CString());
    if (node.loading) {
        // The source's file-playback text on the same element may carry the show position; it
        // wins over the attribute.
        CXMLSerializeNode file = node.GetChild(u"File", NODE_ATTRIBUTE, false);
        CString text;
        if (file.node && file.ExchangeString(text)) {
            ForEachPackedPair(text, u'|', [&](std::u16string_view key, std::u16string_view value) {
                if (key == u"shwpos") {
                    ShowPosition = ReadPackedInt32(value);
                }
            });
        }
    }

    always(u"transitionid", transitionid, CString());
    always(u"transitiontime", transitiontime, 300);
    always(u"trscenter", trscenter, 0);
    always(u"trscexit", trscexit, 0);
    always(u"edgeeffectid", edgeeffectid, CString());
    always(u"edgeeffectcfg", edgeeffectcfg, CString());
    always(u"edgeeffectmask", edgeeffectmask, CString());
    always(u"edgeeffectmaskmode", edgeeffectmaskmode, 0);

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
    always(u"id", id, currentId);

    ExchangePacked(
        node, u"pos_bounds", !IsZero(pos_bounds), true,
        [&](CString& text) { FormatRectF(pos_bounds, text); },
        [&](const WCHAR* text) { ParseRectF(pos_bounds, text); });
    ExchangePacked(
        node, u"size_bounds", !IsZero(size_bounds), true,
        [&](CString& text) { FormatPointF(size_bounds, text); },
        [&](const WCHAR* text) { ParsePointF(size_bounds, text); });
    return true;
}
