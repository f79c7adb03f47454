// The slide-show program's slide objects for the tests, built from FakeAutomationObjects
// (special/automation_object_test_support.h) as the studio reaches them by member name: colours,
// fonts, text ranges of paragraphs and runs, effects with their timing and parameters, sequences
// and transitions. Test code only.
#pragma once

#include <string>
#include <vector>

#include "special/automation_object_test_support.h"

namespace haldor::testing {

using ObjectPtr = ComPtr<FakeAutomationObject>;

inline ObjectPtr FakeColor(LONG rgb) {
    ObjectPtr color = FakeAutomationObject::Make();
    color->Set(u"RGB", rgb).Set(u"Type", LONG{1}).Set(u"SchemeColor", LONG{0});
    color->Set(u"TintAndShade", 0.0).Set(u"ObjectThemeColor", LONG{0}).Set(u"Brightness", 0.0);
    return color;
}

inline ObjectPtr FakeFont(const std::u16string& name) {
    ObjectPtr font = FakeAutomationObject::Make();
    font->Set(u"Color", FakeColor(0x0000FF));
    for (const char16_t* flag :
         {u"Bold", u"Italic", u"Shadow", u"Emboss", u"Underline", u"Subscript", u"Superscript",
          u"Embedded", u"Embeddable", u"AutoRotateNumbers"}) {
        font->Set(flag, LONG{0});
    }
    font->Set(u"BaselineOffset", 0.0).Set(u"Size", 18.0).Set(u"Name", name);
    for (const char16_t* text :
         {u"NameFarEast", u"NameAscii", u"NameOther", u"NameComplexScript"}) {
        font->Set(text, name);
    }
    return font;
}

// A text range of paragraphs, each of runs: `Paragraphs`(start, 1) and `Runs`(start, 1) give the
// unit, and a range of length 0 past the last one.
inline ObjectPtr FakeRun(const std::u16string& text) {
    ObjectPtr run = FakeAutomationObject::Make();
    run->Set(u"Text", text).Set(u"Length", static_cast<LONG>(text.size()));
    run->Set(u"Font", FakeFont(u"Arial"));
    return run;
}

inline FakeAutomationObject::Method UnitsMethod(std::vector<ObjectPtr> units) {
    return [units](const std::vector<FakeValue>& arguments, FakeValue& answer) {
        const LONG start = std::get<LONG>(arguments.at(0));
        if (start >= 1 && static_cast<std::size_t>(start) <= units.size()) {
            answer = units[static_cast<std::size_t>(start - 1)];
        } else {
            ObjectPtr empty = FakeAutomationObject::Make();
            empty->Set(u"Length", LONG{0}).Set(u"Text", std::u16string());
            answer = empty;
        }
        return S_OK;
    };
}

inline ObjectPtr FakeParagraph(const std::vector<std::u16string>& runs) {
    ObjectPtr paragraph = FakeAutomationObject::Make();
    std::u16string whole;
    std::vector<ObjectPtr> runObjects;
    for (const std::u16string& run : runs) {
        whole += run;
        runObjects.push_back(FakeRun(run));
    }
    paragraph->Set(u"IndentLevel", LONG{1}).Set(u"Length", static_cast<LONG>(whole.size()));
    paragraph->On(u"Runs", UnitsMethod(runObjects));
    FakeAutomationObject& format = paragraph->Child(u"ParagraphFormat");
    format.Set(u"Alignment", LONG{1});
    FakeAutomationObject& bullet = format.Child(u"Bullet");
    bullet.Set(u"Visible", LONG{-1}).Set(u"Character", LONG{8226}).Set(u"RelativeSize", 1.0);
    bullet.Set(u"UseTextColor", LONG{-1}).Set(u"UseTextFont", LONG{-1});
    bullet.Set(u"Font", FakeFont(u"Symbol"));
    for (const char16_t* number : {u"Type", u"Style", u"StartValue", u"Number"}) {
        bullet.Set(number, LONG{1});
    }
    for (const char16_t* flag : {u"LineRuleBefore", u"LineRuleAfter", u"LineRuleWithin",
                                 u"FarEastLineBreakControl", u"WordWrap", u"HangingPunctuation"}) {
        format.Set(flag, LONG{-1});
    }
    format.Set(u"SpaceBefore", 0.0).Set(u"SpaceAfter", 0.0).Set(u"SpaceWithin", 1.0);
    format.Set(u"BaseLineAlignment", LONG{1}).Set(u"TextDirection", LONG{1});
    return paragraph;
}

inline ObjectPtr FakeTextRange(const std::vector<std::vector<std::u16string>>& paragraphs) {
    ObjectPtr range = FakeAutomationObject::Make();
    std::u16string whole;
    std::vector<ObjectPtr> paragraphObjects;
    for (const auto& runs : paragraphs) {
        for (const std::u16string& run : runs) {
            whole += run;
        }
        whole += u'\r';
        paragraphObjects.push_back(FakeParagraph(runs));
    }
    range->Set(u"Text", whole).On(u"Paragraphs", UnitsMethod(paragraphObjects));
    return range;
}

inline ObjectPtr FakeTiming(double duration) {
    ObjectPtr timing = FakeAutomationObject::Make();
    for (const char16_t* real : {u"TriggerDelayTime", u"RepeatDuration", u"Speed", u"Accelerate",
                                 u"Decelerate", u"BounceEndIntensity"}) {
        timing->Set(real, 0.0);
    }
    for (const char16_t* number : {u"TriggerType", u"RepeatCount", u"AutoReverse", u"SmoothStart",
                                   u"SmoothEnd", u"RewindAtEnd", u"Restart", u"BounceEnd"}) {
        timing->Set(number, LONG{0});
    }
    timing->Set(u"Duration", duration).Set(u"TriggerBookmark", std::u16string());
    return timing;
}

inline ObjectPtr FakeEffect(LONG type) {
    ObjectPtr effect = FakeAutomationObject::Make();
    effect->Set(u"Timing", FakeTiming(0.5)).Set(u"EffectType", type);
    FakeAutomationObject& parameters = effect->Child(u"EffectParameters");
    parameters.Set(u"Direction", LONG{4}).Set(u"Amount", 0.0).Set(u"Size", 0.0);
    parameters.Set(u"Color2", FakeColor(0)).Set(u"Relative", LONG{0});
    parameters.Set(u"FontName", std::u16string(u"Arial"));
    return effect;
}

inline ObjectPtr FakeSequence(const std::vector<ObjectPtr>& effects) {
    ObjectPtr sequence = FakeAutomationObject::Make();
    sequence->Set(u"Count", static_cast<LONG>(effects.size()));
    sequence->On(u"Item", [effects](const std::vector<FakeValue>& arguments, FakeValue& answer) {
        const LONG index = std::get<LONG>(arguments.at(0));
        if (index < 1 || static_cast<std::size_t>(index) > effects.size()) {
            return E_INVALIDARG;
        }
        answer = effects[static_cast<std::size_t>(index - 1)];
        return S_OK;
    });
    return sequence;
}

inline ObjectPtr FakeTransition() {
    ObjectPtr transition = FakeAutomationObject::Make();
    transition->Set(u"AdvanceOnClick", LONG{-1}).Set(u"AdvanceOnTime", LONG{0});
    transition->Set(u"AdvanceTime", 1.5).Set(u"EntryEffect", LONG{257});
    transition->Set(u"Hidden", LONG{0}).Set(u"LoopSoundUntilNext", LONG{0});
    transition->Set(u"Speed", LONG{2}).Set(u"Duration", 0.75);
    FakeAutomationObject& sound = transition->Child(u"SoundEffect");
    sound.Set(u"Name", std::u16string(u"chime")).Set(u"Type", LONG{2});
    return transition;
}

}  // namespace haldor::testing
