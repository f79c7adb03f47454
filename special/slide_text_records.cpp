#include "special/slide_text_records.h"

#include "special/slide_member_steps.h"
#include "special/slide_record_documents.h"

using haldor::special::GetIntMember;
using haldor::special::GetObjectMember;
using haldor::special::GetTextMember;
using haldor::special::MemberReads;

namespace {

// The range the text member `member` gives for the `index`-th unit (from 1) of length 1, and its
// length; 0 ends the walk.
HRESULT NextRange(IDispatch* range, const WCHAR* member, LONG index, ComPtr<IDispatch>& unit,
                  INT& length, int& unitsLeft) {
    using haldor::special::AutomationValue;
    length = 0;
    if (unitsLeft-- <= 0) {
        return E_FAIL;
    }
    HRESULT hr = GetObjectMember(range, member, unit,
                                 {AutomationValue::Int(index), AutomationValue::Int(1)});
    if (SUCCEEDED(hr)) {
        hr = GetIntMember(unit.Get(), u"Length", length);
    }
    return hr;
}

}  // namespace

bool CPowerPointColorFormat::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"pptRGB", NODE_ATTRIBUTE, pptRGB, 0);
    node.ExchangeField(u"Type", NODE_ATTRIBUTE, Type, 0);
    node.ExchangeField(u"SchemeColor", NODE_ATTRIBUTE, SchemeColor, 0);
    node.ExchangeField(u"TintAndShade", NODE_ATTRIBUTE, TintAndShade, 0.0F);
    node.ExchangeField(u"ObjectThemeColor", NODE_ATTRIBUTE, ObjectThemeColor, 0);
    node.ExchangeField(u"Brightness", NODE_ATTRIBUTE, Brightness, 0.0F);
    return true;
}

HRESULT CPowerPointColorFormat::ReadFromPowerPoint(IDispatch* color) {
    *this = CPowerPointColorFormat();
    if (color == nullptr) {
        return E_POINTER;
    }
    return MemberReads(color)
        .Int(u"RGB", pptRGB)
        .Int(u"Type", Type)
        .Int(u"SchemeColor", SchemeColor)
        .Float(u"TintAndShade", TintAndShade)
        .Int(u"ObjectThemeColor", ObjectThemeColor)
        .Float(u"Brightness", Brightness)
        .Result();
}

bool CPowerPointFont::ExchangeXml(CXMLSerializeNode& node) {
    const bool colour = ExchangeSlideSubRecord(node, u"Color", Color);
    node.ExchangeField(u"Bold", NODE_ATTRIBUTE, Bold, 0);
    node.ExchangeField(u"Italic", NODE_ATTRIBUTE, Italic, 0);
    node.ExchangeField(u"Shadow", NODE_ATTRIBUTE, Shadow, 0);
    node.ExchangeField(u"Emboss", NODE_ATTRIBUTE, Emboss, 0);
    node.ExchangeField(u"Underline", NODE_ATTRIBUTE, Underline, 0);
    node.ExchangeField(u"Subscript", NODE_ATTRIBUTE, Subscript, 0);
    node.ExchangeField(u"Superscript", NODE_ATTRIBUTE, Superscript, 0);
    node.ExchangeField(u"BaselineOffset", NODE_ATTRIBUTE, BaselineOffset, 0.0F);
    node.ExchangeField(u"Embedded", NODE_ATTRIBUTE, Embedded, 0);
    node.ExchangeField(u"Embeddable", NODE_ATTRIBUTE, Embeddable, 0);
    node.ExchangeField(u"Size", NODE_ATTRIBUTE, Size, 0.0F);
    node.ExchangeField(u"Name", NODE_ATTRIBUTE, Name, CString());
    node.ExchangeField(u"NameFarEast", NODE_ATTRIBUTE, NameFarEast, CString());
    node.ExchangeField(u"NameAscii", NODE_ATTRIBUTE, NameAscii, CString());
    node.ExchangeField(u"AutoRotateNumbers", NODE_ATTRIBUTE, AutoRotateNumbers, 0);
    node.ExchangeField(u"NameOther", NODE_ATTRIBUTE, NameOther, CString());
    node.ExchangeField(u"NameComplexScript", NODE_ATTRIBUTE, NameComplexScript, CString());
    return colour;
}

HRESULT CPowerPointFont::ReadFromPowerPoint(IDispatch* font) {
    *this = CPowerPointFont();
    if (font == nullptr) {
        return E_POINTER;
    }
    ComPtr<IDispatch> color;
    if (const HRESULT hr = GetObjectMember(font, u"Color", color); FAILED(hr)) {
        return hr;
    }
    if (const HRESULT hr = Color.ReadFromPowerPoint(color.Get()); FAILED(hr)) {
        return hr;
    }
    return MemberReads(font)
        .Flag(u"Bold", Bold)
        .Flag(u"Italic", Italic)
        .Flag(u"Shadow", Shadow)
        .Flag(u"Emboss", Emboss)
        .Flag(u"Underline", Underline)
        .Flag(u"Subscript", Subscript)
        .Flag(u"Superscript", Superscript)
        .Float(u"BaselineOffset", BaselineOffset)
        .Flag(u"Embedded", Embedded)
        .Flag(u"Embeddable", Embeddable)
        .Float(u"Size", Size)
        .Text(u"Name", Name)
        .Text(u"NameFarEast", NameFarEast)
        .Text(u"NameAscii", NameAscii)
        .Flag(u"AutoRotateNumbers", AutoRotateNumbers)
        .Text(u"NameOther", NameOther)
        .Text(u"NameComplexScript", NameComplexScript)
        .Result();
}

bool CPowerPointBulletFormat::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"Visible", NODE_ATTRIBUTE, Visible, 0);
    node.ExchangeField(u"Character", NODE_ATTRIBUTE, Character, 0);
    node.ExchangeField(u"RelativeSize", NODE_ATTRIBUTE, RelativeSize, 0.0F);
    node.ExchangeField(u"UseTextColor", NODE_ATTRIBUTE, UseTextColor, 0);
    node.ExchangeField(u"UseTextFont", NODE_ATTRIBUTE, UseTextFont, 0);
    const bool font = ExchangeSlideSubRecord(node, u"Font", Font);
    node.ExchangeField(u"Type", NODE_ATTRIBUTE, Type, 0);
    node.ExchangeField(u"Style", NODE_ATTRIBUTE, Style, 0);
    node.ExchangeField(u"StartValue", NODE_ATTRIBUTE, StartValue, 0);
    node.ExchangeField(u"Number", NODE_ATTRIBUTE, Number, 0);
    return font;
}

HRESULT CPowerPointBulletFormat::ReadFromPowerPoint(IDispatch* bullet) {
    *this = CPowerPointBulletFormat();
    if (bullet == nullptr) {
        return E_POINTER;
    }
    HRESULT hr = MemberReads(bullet)
                     .Flag(u"Visible", Visible)
                     .Int(u"Character", Character)
                     .Float(u"RelativeSize", RelativeSize)
                     .Flag(u"UseTextColor", UseTextColor)
                     .Flag(u"UseTextFont", UseTextFont)
                     .Result();
    ComPtr<IDispatch> font;
    if (SUCCEEDED(hr)) {
        hr = GetObjectMember(bullet, u"Font", font);
    }
    if (SUCCEEDED(hr)) {
        hr = Font.ReadFromPowerPoint(font.Get());
    }
    if (FAILED(hr)) {
        return hr;
    }
    return MemberReads(bullet)
        .Int(u"Type", Type)
        .Int(u"Style", Style)
        .Int(u"StartValue", StartValue)
        .Int(u"Number", Number)
        .Result();
}

bool CPowerPointTextStyle::ExchangeXml(CXMLSerializeNode& node) {
    const bool font = ExchangeSlideSubRecord(node, u"Font", Font);
    // The run's text is its element's own text, after the font element.
    node.ExchangeField(u"", NODE_ELEMENT, Text, CString());
    return font;
}

HRESULT CPowerPointTextStyle::ReadFromPowerPoint(IDispatch* run) {
    *this = CPowerPointTextStyle();
    if (run == nullptr) {
        return E_POINTER;
    }
    ComPtr<IDispatch> font;
    HRESULT hr = GetTextMember(run, u"Text", Text);
    if (SUCCEEDED(hr)) {
        hr = GetObjectMember(run, u"Font", font);
    }
    return SUCCEEDED(hr) ? Font.ReadFromPowerPoint(font.Get()) : hr;
}

bool CPowerPointTextParagraph::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"IndentLevel", NODE_ATTRIBUTE, IndentLevel, 0);
    node.ExchangeField(u"Alignment", NODE_ATTRIBUTE, Alignment, 0);
    const bool bullet = ExchangeSlideSubRecord(node, u"Bullet", Bullet);
    node.ExchangeField(u"LineRuleBefore", NODE_ATTRIBUTE, LineRuleBefore, 0);
    node.ExchangeField(u"LineRuleAfter", NODE_ATTRIBUTE, LineRuleAfter, 0);
    node.ExchangeField(u"LineRuleWithin", NODE_ATTRIBUTE, LineRuleWithin, 0);
    node.ExchangeField(u"SpaceBefore", NODE_ATTRIBUTE, SpaceBefore, 0.0F);
    node.ExchangeField(u"SpaceAfter", NODE_ATTRIBUTE, SpaceAfter, 0.0F);
    node.ExchangeField(u"SpaceWithin", NODE_ATTRIBUTE, SpaceWithin, 0.0F);
    node.ExchangeField(u"BaseLineAlignment", NODE_ATTRIBUTE, BaseLineAlignment, 0);
    node.ExchangeField(u"FarEastLineBreakControl", NODE_ATTRIBUTE, FarEastLineBreakControl, 0);
    node.ExchangeField(u"WordWrap", NODE_ATTRIBUTE, WordWrap, 0);
    node.ExchangeField(u"HangingPunctuation", NODE_ATTRIBUTE, HangingPunctuation, 0);
    node.ExchangeField(u"TextDirection", NODE_ATTRIBUTE, TextDirection, 0);
    // The runs come after every other child.
    const bool runs = node.ExchangeList(u"s", Runs);
    return bullet && runs;
}

HRESULT CPowerPointTextParagraph::ReadFromPowerPoint(IDispatch* paragraph) {
    int unitsLeft = kMaxSlideTextUnits;
    return ReadFromPowerPoint(paragraph, unitsLeft);
}

HRESULT CPowerPointTextParagraph::ReadFromPowerPoint(IDispatch* paragraph, int& unitsLeft) {
    *this = CPowerPointTextParagraph();
    if (paragraph == nullptr) {
        return E_POINTER;
    }
    ComPtr<IDispatch> format;
    HRESULT hr = GetIntMember(paragraph, u"IndentLevel", IndentLevel);
    if (SUCCEEDED(hr)) {
        hr = GetObjectMember(paragraph, u"ParagraphFormat", format);
    }
    if (SUCCEEDED(hr)) {
        hr = format ? GetIntMember(format.Get(), u"Alignment", Alignment) : E_POINTER;
    }
    ComPtr<IDispatch> bullet;
    if (SUCCEEDED(hr)) {
        hr = GetObjectMember(format.Get(), u"Bullet", bullet);
    }
    if (SUCCEEDED(hr)) {
        hr = Bullet.ReadFromPowerPoint(bullet.Get());
    }
    if (SUCCEEDED(hr)) {
        hr = MemberReads(format.Get())
                 .Flag(u"LineRuleBefore", LineRuleBefore)
                 .Flag(u"LineRuleAfter", LineRuleAfter)
                 .Flag(u"LineRuleWithin", LineRuleWithin)
                 .Float(u"SpaceBefore", SpaceBefore)
                 .Float(u"SpaceAfter", SpaceAfter)
                 .Float(u"SpaceWithin", SpaceWithin)
                 .Int(u"BaseLineAlignment", BaseLineAlignment)
                 .Flag(u"FarEastLineBreakControl", FarEastLineBreakControl)
                 .Flag(u"WordWrap", WordWrap)
                 .Flag(u"HangingPunctuation", HangingPunctuation)
                 .Int(u"TextDirection", TextDirection)
                 .Result();
    }
    for (LONG index = 1; SUCCEEDED(hr); ++index) {
        ComPtr<IDispatch> run;
        INT length = 0;
        hr = NextRange(paragraph, u"Runs", index, run, length, unitsLeft);
        if (FAILED(hr) || length == 0) {
            break;
        }
        hr = Runs.emplace_back().ReadFromPowerPoint(run.Get());
    }
    return hr;
}

bool CPowerPointText::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"Text", NODE_ELEMENT, Text, CString());
    return node.ExchangeList(u"p", Paragraphs);
}

HRESULT CPowerPointText::ReadFromPowerPoint(IDispatch* range) {
    *this = CPowerPointText();
    if (range == nullptr) {
        return E_POINTER;
    }
    int unitsLeft = kMaxSlideTextUnits;
    HRESULT hr = GetTextMember(range, u"Text", Text);
    for (LONG index = 1; SUCCEEDED(hr); ++index) {
        ComPtr<IDispatch> paragraph;
        INT length = 0;
        hr = NextRange(range, u"Paragraphs", index, paragraph, length, unitsLeft);
        if (FAILED(hr) || length == 0) {
            break;
        }
        hr = Paragraphs.emplace_back().ReadFromPowerPoint(paragraph.Get(), unitsLeft);
    }
    return hr;
}
