// The text of a slide's notes as value records: the whole text with its paragraphs, each
// paragraph's runs, bullet, font and colour. Each record fills itself from the slide-show
// program's live objects (ReadFromPowerPoint) and goes to or comes from XML (ExchangeXml); the
// XML names are the members' own, so pages read the notes as the program describes them.
#pragma once

#include <list>

#include "common/xml/serialize_node.h"
#include "platform/base/hresult.h"
#include "platform/com/dispatch.h"
#include "platform/text/cstring.h"

// The most paragraphs and runs together that one text reads. The program's text ranges end
// where it answers an empty range; one that never does would be asked without end, so the read
// stops here with E_FAIL. Notes hold a few dozen; each unit costs dozens of calls into the
// other program.
inline constexpr int kMaxSlideTextUnits = 10000;

// A colour (ColorFormat).
class CPowerPointColorFormat : public CXMLSerializable {
public:
    INT pptRGB = 0;
    INT Type = 0;
    INT SchemeColor = 0;
    float TintAndShade = 0;
    INT ObjectThemeColor = 0;
    float Brightness = 0;

    bool ExchangeXml(CXMLSerializeNode& node) override;
    HRESULT ReadFromPowerPoint(IDispatch* color);
};

// A font (Font).
class CPowerPointFont : public CXMLSerializable {
public:
    CPowerPointColorFormat Color;
    INT Bold = 0;
    INT Italic = 0;
    INT Shadow = 0;
    INT Emboss = 0;
    INT Underline = 0;
    INT Subscript = 0;
    INT Superscript = 0;
    float BaselineOffset = 0;
    INT Embedded = 0;
    INT Embeddable = 0;
    float Size = 0;
    CString Name;
    CString NameFarEast;
    CString NameAscii;
    INT AutoRotateNumbers = 0;
    CString NameOther;
    CString NameComplexScript;

    bool ExchangeXml(CXMLSerializeNode& node) override;
    HRESULT ReadFromPowerPoint(IDispatch* font);
};

// A paragraph's bullet (BulletFormat).
class CPowerPointBulletFormat : public CXMLSerializable {
public:
    INT Visible = 0;
    INT Character = 0;
    float RelativeSize = 0;
    INT UseTextColor = 0;
    INT UseTextFont = 0;
    CPowerPointFont Font;
    INT Type = 0;
    INT Style = 0;
    INT StartValue = 0;
    INT Number = 0;

    bool ExchangeXml(CXMLSerializeNode& node) override;
    HRESULT ReadFromPowerPoint(IDispatch* bullet);
};

// One run of text in one font (a run's TextRange).
class CPowerPointTextStyle : public CXMLSerializable {
public:
    CString Text;
    CPowerPointFont Font;

    bool ExchangeXml(CXMLSerializeNode& node) override;
    HRESULT ReadFromPowerPoint(IDispatch* run);
};

// One paragraph (a paragraph's TextRange and its ParagraphFormat).
class CPowerPointTextParagraph : public CXMLSerializable {
public:
    std::list<CPowerPointTextStyle> Runs;
    INT IndentLevel = 0;
    INT Alignment = 0;
    CPowerPointBulletFormat Bullet;
    INT LineRuleBefore = 0;
    INT LineRuleAfter = 0;
    INT LineRuleWithin = 0;
    float SpaceBefore = 0;
    float SpaceAfter = 0;
    float SpaceWithin = 0;
    INT BaseLineAlignment = 0;
    INT FarEastLineBreakControl = 0;
    INT WordWrap = 0;
    INT HangingPunctuation = 0;
    INT TextDirection = 0;

    bool ExchangeXml(CXMLSerializeNode& node) override;
    HRESULT ReadFromPowerPoint(IDispatch* paragraph);
    // The same, counting each run against the units a whole text may still read.
    HRESULT ReadFromPowerPoint(IDispatch* paragraph, int& unitsLeft);
};

// A block of text (TextRange) with its paragraphs.
class CPowerPointText : public CXMLSerializable {
public:
    CString Text;
    std::list<CPowerPointTextParagraph> Paragraphs;

    bool ExchangeXml(CXMLSerializeNode& node) override;
    HRESULT ReadFromPowerPoint(IDispatch* range);
};
