#include "records/item_packed_texts.h"

#include <array>

#include "records/item_place.h"

namespace {

using ItemField = PackedField<CVideoItemPlace>;
using ItemPlace = CVideoItemPlace;

constexpr std::array<PackedField<RectF>, 4> kRectFields{{
    {u"l", &RectF::left, 0},
    {u"t", &RectF::top, 0},
    {u"r", &RectF::right, 0},
    {u"b", &RectF::bottom, 0},
}};

constexpr std::array<PackedField<PointF>, 2> kPointFields{{
    {u"x", &PointF::x, 0},
    {u"y", &PointF::y, 0},
}};

constexpr std::array<ItemField, 4> kPositionFields{{
    {u"l", &ItemPlace::pos_left, 0},
    {u"t", &ItemPlace::pos_top, 0},
    {u"r", &ItemPlace::pos_right, 0},
    {u"b", &ItemPlace::pos_bottom, 0},
}};

constexpr std::array<ItemField, 4> kCropFields{{
    {u"l", &ItemPlace::crop_left, 0},
    {u"t", &ItemPlace::crop_top, 0},
    {u"r", &ItemPlace::crop_right, 0},
    {u"b", &ItemPlace::crop_bottom, 0},
}};

constexpr std::array<ItemField, 2> kOffsetFields{{
    {u"x", &ItemPlace::offset_x, 0},
    {u"y", &ItemPlace::offset_y, 0},
}};

constexpr std::array<ItemField, 4> kRotateFields{{
    {u"x", &ItemPlace::rotate_x, 0},
    {u"y", &ItemPlace::rotate_y, 0},
    {u"z", &ItemPlace::rotate_z, 0},
    {u"canvas", &ItemPlace::rotate_canvas, 0},
}};

constexpr std::array<ItemField, 3> kChromaRgbFields{{
    {u"primary", &ItemPlace::key_chromargbkeyprimary, 1},
    {u"thresh", &ItemPlace::key_chromargbkeythresh, 50},
    {u"balance", &ItemPlace::key_chromargbkeybalance, 0},
}};

constexpr std::array<ItemField, 5> kColorCorrectionFields{{
    {u"br", &ItemPlace::cc_brightness, 0},
    {u"c", &ItemPlace::cc_contrast, 0},
    {u"hue", &ItemPlace::cc_hue, 0},
    {u"sat", &ItemPlace::cc_saturation, 0},
    {u"dr", &ItemPlace::cc_dynamicrange, 0},
}};

constexpr std::array<ItemField, 5> kChromaKeyFields{{
    {u"hue", &ItemPlace::key_chromahue, 0},
    {u"rang", &ItemPlace::key_chromarang, 25},
    {u"ranga", &ItemPlace::key_chromaranga, 0},
    {u"br", &ItemPlace::key_chromabr, 50},
    {u"sat", &ItemPlace::key_chromasat, 50},
}};

constexpr std::array<ItemField, 3> kColorKeyFields{{
    {u"rgb", &ItemPlace::key_colorrgb, 0},
    {u"rang", &ItemPlace::key_colorrang, 25},
    {u"ranga", &ItemPlace::key_colorranga, 0},
}};

constexpr std::array<ItemField, 3> kPanFields{{
    {u"R", &ItemPlace::R, 1.0},
    {u"la", &ItemPlace::la, 0},
    {u"fi", &ItemPlace::fi, 0},
}};

constexpr WCHAR kPanSeparator = u'&';

}  // namespace

void FormatRectF(const RectF& rect, CString& text) {
    FormatPackedText(rect, kRectFields, kPackedSeparator, text);
}

void ParseRectF(RectF& rect, PackedText text) {
    ParsePackedText(rect, kRectFields, kPackedSeparator, text);
}

void FormatPointF(const PointF& point, CString& text) {
    FormatPackedText(point, kPointFields, kPackedSeparator, text);
}

void ParsePointF(PointF& point, PackedText text) {
    ParsePackedText(point, kPointFields, kPackedSeparator, text);
}

void CVideoItemPlace::FormatPosition(CString& text) const {
    FormatPackedText(*this, kPositionFields, kPackedSeparator, text);
}

void CVideoItemPlace::ParsePosition(PackedText text) {
    ParsePackedText(*this, kPositionFields, kPackedSeparator, text);
}

void CVideoItemPlace::FormatCrop(CString& text) const {
    FormatPackedText(*this, kCropFields, kPackedSeparator, text);
}

void CVideoItemPlace::ParseCrop(PackedText text) {
    ParsePackedText(*this, kCropFields, kPackedSeparator, text);
}

void CVideoItemPlace::FormatOffset(CString& text) const {
    FormatPackedText(*this, kOffsetFields, kPackedSeparator, text);
}

void CVideoItemPlace::ParseOffset(PackedText text) {
    ParsePackedText(*this, kOffsetFields, kPackedSeparator, text);
}

void CVideoItemPlace::FormatRotate(CString& text) const {
    FormatPackedText(*this, kRotateFields, kPackedSeparator, text);
}

void CVideoItemPlace::ParseRotate(PackedText text) {
    ParsePackedText(*this, kRotateFields, kPackedSeparator, text);
}

void CVideoItemPlace::FormatChromaRgbConfig(CString& text) const {
    FormatPackedText(*this, kChromaRgbFields, kPackedSeparator, text);
}

void CVideoItemPlace::ParseChromaRgbConfig(PackedText text) {
    ParsePackedText(*this, kChromaRgbFields, kPackedSeparator, text);
}

void CVideoItemPlace::FormatColorCorrection(CString& text) const {
    FormatPackedText(*this, kColorCorrectionFields, kPackedSeparator, text);
}

void CVideoItemPlace::ParseColorCorrection(PackedText text) {
    ParsePackedText(*this, kColorCorrectionFields, kPackedSeparator, text);
}

void CVideoItemPlace::FormatChromaKeyConfig(CString& text) const {
    FormatPackedText(*this, kChromaKeyFields, kPackedSeparator, text);
}

void CVideoItemPlace::ParseChromaKeyConfig(PackedText text) {
    ParsePackedText(*this, kChromaKeyFields, kPackedSeparator, text);
}

void CVideoItemPlace::FormatColorKeyConfig(CString& text) const {
    FormatPackedText(*this, kColorKeyFields, kPackedSeparator, text);
}

void CVideoItemPlace::ParseColorKeyConfig(PackedText text) {
    ParsePackedText(*this, kColorKeyFields, kPackedSeparator, text);
}

void CVideoItemPlace::FormatPanConfig(CString& text) const {
    FormatPackedText(*this, kPanFields, kPanSeparator, text);
}

void CVideoItemPlace::ParsePanConfig(PackedText text) {
    ParsePackedText(*this, kPanFields, kPanSeparator, text);
}
