// The item settings record: everything a scene stores about one placed item apart from its
// source. It is the base of the scene item object (items/video_item.h) and what a presentation
// and the item property "config" carry for the item, as attributes of the item element.
//
// Several groups of fields have two forms: one attribute per field (written in mode 0) and one
// packed attribute per group (written in mode 1; texts in item_packed_texts.h). Reading takes
// both: the single attributes first, then the packed one, whose keys then decide every field of
// the group (a key it lacks gives the parse's start value).
#pragma once

#include <optional>

#include "common/xml/serialize_node.h"
#include "platform/base/guid.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "records/item_effects.h"
#include "records/item_packed_texts.h"

// Fields ending in _an link their fields to the active scene preset: while the flag is not 0,
// the item shows the preset's values (item_presets.h) instead of its own.
class CVideoItemPlace : public CXMLSerializable {
public:
    // The initial values below and a new id; no effects.
    CVideoItemPlace();
    // Copying takes every field, the effects and the id included.
    CVideoItemPlace(const CVideoItemPlace&) = default;
    CVideoItemPlace& operator=(const CVideoItemPlace&) = default;

    // Reads or writes the fields as attributes of the item element (the effects as its "effects"
    // child). A missing or empty number reads as its load default, which for key_chromabr and
    // key_chromasat (50) is not the initial value (25); a missing "id" keeps the id. On reading,
    // the "shwpos" key of the source's "File" attribute overrides ShowPosition. Always true.
    bool ExchangeXml(CXMLSerializeNode& node) override;
    // ExchangeXml without the show position of the "File" text: for the item object, which reads
    // its source's fields, the text among them, after these, and takes the show position from
    // there (TakeShowPosition), so that every field is read in the order the element holds it.
    void ExchangeOwnFields(CXMLSerializeNode& node);
    // The show position a file-playback text carried (ShowPositionOfFileText) wins over the
    // attribute; none leaves it.
    void TakeShowPosition(const std::optional<INT>& fromFileText);

    // The packed texts of the groups (formats in item_packed_texts.cpp). Format replaces `text`;
    // Parse sets the group from `text` (null is the empty text).
    void FormatPosition(CString& text) const;  // "l:%.9e|t:%.9e|r:%.9e|b:%.9e" of pos_*
    void ParsePosition(PackedText text);
    void FormatCrop(CString& text) const;  // the same of crop_*
    void ParseCrop(PackedText text);
    void FormatOffset(CString& text) const;  // "x:%.9e|y:%.9e"
    void ParseOffset(PackedText text);
    void FormatRotate(CString& text) const;  // "x:%d|y:%d|z:%d|canvas:%d"
    void ParseRotate(PackedText text);
    void FormatChromaRgbConfig(CString& text) const;  // "primary:%d|thresh:%d|balance:%d"
    void ParseChromaRgbConfig(PackedText text);
    void FormatColorCorrection(CString& text) const;  // "br:%d|c:%d|hue:%d|sat:%d|dr:%d"
    void ParseColorCorrection(PackedText text);
    void FormatChromaKeyConfig(CString& text) const;  // "hue:%d|rang:%d|ranga:%d|br:%d|sat:%d"
    void ParseChromaKeyConfig(PackedText text);
    void FormatColorKeyConfig(CString& text) const;  // "rgb:%d|rang:%d|ranga:%d"
    void ParseColorKeyConfig(PackedText text);
    void FormatPanConfig(CString& text) const;  // "R:%.9e&la:%.9e&fi:%.9e"
    void ParsePanConfig(PackedText text);

    // Position on the canvas, where the whole canvas is 0, 0, 1, 1.
    float pos_left = 0;
    float pos_top = 0;
    float pos_right = 1;
    float pos_bottom = 1;
    INT pos_an = 1;
    // The fractions of the source's picture cut from each side: a new item, like a loaded one
    // without a crop, cuts nothing and shows the whole picture.
    float crop_left = 0;
    float crop_top = 0;
    float crop_right = 0;
    float crop_bottom = 0;
    INT crop_an = 1;
    INT pixalign = 0;
    INT zorder = 0;
    INT lockmove = 0;  // locked against moving in the preview
    // Which of two icons the native scene panel shows for a group item; never persisted.
    INT group_expanded = 1;
    INT keep_ar = 1;  // keep the aspect ratio
    INT visible = 1;
    INT visible_an = 1;
    INT alpha = 255;  // opacity, 0 to 255
    INT alpha_an = 1;
    INT border = 0;
    // Colour correction.
    INT cc_brightness = 0;
    INT cc_brightness_an = 1;
    INT cc_contrast = 0;
    INT cc_contrast_an = 1;
    INT cc_hue = 0;
    INT cc_hue_an = 1;
    INT cc_saturation = 0;
    INT cc_saturation_an = 1;
    INT cc_dynamicrange = 0;
    // Keyers: chroma key, colour key, RGB chroma key.
    INT key_antialiasing = 2;
    INT key_chromakey = 0;
    INT key_chromakeytype = 0;
    INT key_chromahue = 0;
    INT key_chromarang = 25;
    INT key_chromaranga = 0;
    INT key_chromabr = 25;
    INT key_chromasat = 25;
    INT key_colorrgb = 0;
    INT key_colorrang = 25;
    INT key_colorranga = 0;
    INT key_chromargbkeyprimary = 1;
    INT key_chromargbkeythresh = 50;
    INT key_chromargbkeybalance = 0;
    // Panorama view; its parameters persist together as "pan_config".
    INT pan = 0;
    float R = 1.0f;
    float la = 0;
    float fi = 0;
    // 3D rotation; rotate_z_an links rotate_z and rotate_canvas together.
    INT rotate_x = 0;
    INT rotate_x_an = 1;
    INT rotate_y = 0;
    INT rotate_y_an = 1;
    INT rotate_z = 0;
    INT rotate_canvas = 0;
    INT rotate_z_an = 1;
    float offset_x = 0;
    float offset_y = 0;
    INT ShowPosition = 0;
    // The item's overlay page.
    CString OverlayURL;
    CString OverlayConfig;
    // The item's own transition, in milliseconds, on entering and leaving the scene.
    CString transitionid;
    INT transitiontime = 300;
    INT trscenter = 0;
    INT trscexit = 0;
    CString edgeeffectid;
    CString edgeeffectcfg;
    CString edgeeffectmask;
    INT edgeeffectmaskmode = 0;
    CVideoItemEffectsPlace effects;
    GUID id = GUID_NULL;
    // Where the item may be dragged in the preview; applied only when right > left and
    // bottom > top.
    RectF pos_bounds;
    PointF size_bounds;
};

// Exchanges every field of two records, the effects and the ids included; used to swap two items'
// places in a scene while each item keeps its source.
void SwapItemPlaces(CVideoItemPlace& a, CVideoItemPlace& b);
