#include "records/item_packed_texts.h"

#include <array>

#include "records/item_place.h"

namespace {

using ItemField = PackedField<CVideoItemPlace>;
using P = CVideoItemPlace;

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
    {u"l", &P::pos_left, 0},
    {u"t", &P::pos_top, 0},
    {u"r", &P::pos_right, 0},
    {u"b", &P::pos_bottom, 0},
}};

constexpr std::array<ItemField, 4> kCropFields{{
    {u"l", &P::crop_left, 0},
    {u"t", &P::crop_top, 0},
    {u"r", &P::crop_right, 0},
    {u"b", &P::crop_bottom, 0},
}};

constexpr std::array<ItemField, 2> kOffsetFields{{
    {u"x", &P::offset_x, 0},
    {u"y", &P::offset_y, 0},
}};

constexpr std::array<ItemField, 4> kRotateFields{{
    {u"x", &P::rotate_x, 0},
    {u"y", &P::rotate_y, 0},
    {u"z", &P::rotate_z, 0},
    {u"canvas", &P::rotate_canvas, 0},
}};

constexpr std::array<ItemField, 3> kChromaRgbFields{{
    {u"primary", &P::key_chromargbkeyprimary, 1},
    {u"thresh", &P::key_chromargbkeythresh, 50},
    {u"balance", &P::key_chromargbkeybalance, 0},
}};

constexpr std::array<ItemField, 5> kColorCorrectionFields{{
    {u"br", &P::cc_brightness, 0},
    {u"c", &P::cc_contrast, 0},
    {u"hue", &P::cc_hue, 0},
    {u"sat", &P::cc_saturation, 0},
    {u"dr", &P::cc_dynamicrange, 0},
}};

constexpr std::array<ItemField, 5> kChromaKeyFields{{
    {u"hue", &P::key_chromahue, 0},
    {u"rang", &P::key_chromarang, 25},
    {u"ranga", &P::key_chromaranga, 0},
    {u"br", &P::key_chromabr, 50},
    {u"sat", &P::key_chromasat, 50},
}};

constexpr std::array<ItemField, 3> kColorKeyFields{{
    {u"rgb", &P::key_colorrgb, 0},
    {u"rang", &P::key_colorrang, 25},
    {u"ranga", &P::key_colorranga, 0},
}};

constexpr std::array<ItemField, 3> kPanFields{{
    {u"R", &P::R, 1.0},
    {u"la", &P::la, 0},
    {u"fi", &P::fi, 0},
}};

constexpr WCHAR kSeparator = u'|';
constexpr WCHAR kPanSeparator = u'&';

}  // namespace

void FormatRectF(const RectF& rect, CString& text) {
    FormatPackedText(rect, kRectFields, kSeparator, text);
}

void ParseRectF(RectF& rect, const WCHAR* text) {
    ParsePackedText(rect, kRectFields, kSeparator, text);
}

void FormatPointF(const PointF& point, CString& text) {
    FormatPackedText(point, kPointFields, kSeparator, text);
}

void ParsePointF(PointF& point, const WCHAR* text) {
    ParsePackedText(point, kPointFields, kSeparator, text);
}

void CVideoItemPlace::FormatPosition(CString& text) const {
    FormatPackedText(*this, kPositionFields, kSeparator, text);
}

void CVideoItemPlace::ParsePosition(const WCHAR* text) {
    ParsePackedText(*this, kPositionFields, kSeparator, text);
}

void CVideoItemPlace::FormatCrop(CString& text) const {
    FormatPackedText(*this, kCropFields, kSeparator, text);
}

void CVideoItemPlace::ParseCrop(const WCHAR* text) {
    ParsePackedText(*this, kCropFields, kSeparator, text);
}

void CVideoItemPlace::FormatOffset(CString& text) const {
    FormatPackedText(*this, kOffsetFields, kSeparator, text);
}

void CVideoItemPlace::ParseOffset(const WCHAR* text) {
    ParsePackedText(*this, kOffsetFields, kSeparator, text);
}

void CVideoItemPlace::FormatRotate(CString& text) const {
    FormatPackedText(*this, kRotateFields, kSeparator, text);
}

void CVideoItemPlace::ParseRotate(const WCHAR* text) {
    ParsePackedText(*this, kRotateFields, kSeparator, text);
}

void CVideoItemPlace::FormatChromaRgbConfig(CString& text) const {
    FormatPackedText(*this, kChromaRgbFields, kSeparator, text);
}

void CVideoItemPlace::ParseChromaRgbConfig(const WCHAR* text) {
    ParsePackedText(*this, kChromaRgbFields, kSeparator, text);
}

void CVideoItemPlace::FormatColorCorrection(CString& text) const {
    FormatPackedText(*this, kColorCorrectionFields, kSeparator, text);
}

void CVideoItemPlace::ParseColorCorrection(const WCHAR* text) {
    ParsePackedText(*this, kColorCorrectionFields, kSeparator, text);
}

void CVideoItemPlace::FormatChromaKeyConfig(CString& text) const {
    FormatPackedText(*this, kChromaKeyFields, kSeparator, text);
}

void CVideoItemPlace::ParseChromaKeyConfig(const WCHAR* text) {
    ParsePackedText(*this, kChromaKeyFields, kSeparator, text);
}

void CVideoItemPlace::FormatColorKeyConfig(CString& text) const {
    FormatPackedText(*this, kColorKeyFields, kSeparator, text);
}

void CVideoItemPlace::ParseColorKeyConfig(const WCHAR* text) {
    ParsePackedText(*this, kColorKeyFields, kSeparator, text);
}

void CVideoItemPlace::FormatPanConfig(CString& text) const {
    FormatPackedText(*this, kPanFields, kPanSeparator, text);
}

void CVideoItemPlace::ParsePanConfig(const WCHAR* text) {
    ParsePackedText(*this, kPanFields, kPanSeparator, text);
}
