#include <gtest/gtest.h>

#include <string>

#include "common/xml/serialize_list.h"

#include "special/slide_animation_records.h"
#include "special/slide_record_documents.h"
#include "special/slide_show_program_test_support.h"
#include "special/slide_text_records.h"
#include "special/slide_transition_records.h"

namespace {

using haldor::testing::FakeAutomationObject;
using haldor::testing::FakeEffect;
using haldor::testing::FakeSequence;
using haldor::testing::FakeTextRange;
using haldor::testing::FakeTransition;
using haldor::testing::ObjectPtr;

bool Holds(const CString& xml, const char16_t* piece) {
    return xml.str().find(piece) != std::u16string::npos;
}

TEST(SlideRecordsTest, ATransitionReadsWritesFloatsInScientificFormAndFlagsAsOne) {
    const ObjectPtr transition = FakeTransition();
    CPowerPointSlideShowTransition record;
    ASSERT_EQ(record.ReadFromPowerPoint(transition.Get()), S_OK);
    EXPECT_EQ(record.AdvanceOnClick, 1);  // the program's true is -1
    EXPECT_EQ(record.SoundEffect.Name, u"chime");
    CString xml;
    ASSERT_EQ(SaveSlideRecord(u"SlideShowTransition", record, xml), S_OK);
    for (const char16_t* piece : {u"<SlideShowTransition AdvanceOnClick=\"1\" AdvanceOnTime=\"0\" "
                                  u"AdvanceTime=\"1.500000000e+00\" EntryEffect=\"257\"",
                                  u"<SoundEffect Name=\"chime\" Type=\"2\"/>",
                                  u"Duration=\"7.500000000e-01\"", u"Hidden=\"0\""}) {
        EXPECT_TRUE(Holds(xml, piece));
    }
    CPowerPointSlideShowTransition empty;
    ASSERT_EQ(SaveSlideRecord(u"SlideShowTransition", empty, xml), S_OK);
    EXPECT_TRUE(Holds(xml, u"AdvanceTime=\"0.000000000e+00\""));
}

TEST(SlideRecordsTest, ATransitionDocumentLoadsMissingFieldsAsZeroAndAppliesThem) {
    struct Case {
        const char16_t* xml;
        HRESULT loaded;
    };
    for (const Case& test : std::vector<Case>{
             {u"<SlideShowTransition AdvanceOnClick=\"5\" EntryEffect=\"12\">"
              u"<SoundEffect Name=\"\" Type=\"1\"/></SlideShowTransition>",
              S_OK},
             {u"<SlideShowTransition AdvanceOnClick=\"5\"/>", E_FAIL},  // no sound element
             {u"<Sequence/>", E_FAIL},
             {u"<SlideShowTransition", E_FAIL}}) {
        CPowerPointSlideShowTransition record;
        EXPECT_EQ(LoadSlideRecord(test.xml, u"SlideShowTransition", record), test.loaded);
    }
    CPowerPointSlideShowTransition record;
    ASSERT_EQ(LoadSlideRecord(u"<SlideShowTransition AdvanceOnClick=\"5\" EntryEffect=\"12\">"
                              u"<SoundEffect Type=\"1\"/></SlideShowTransition>",
                              u"SlideShowTransition", record),
              S_OK);
    const ObjectPtr transition = FakeTransition();
    ASSERT_EQ(record.ApplyToPowerPoint(transition.Get()), S_OK);
    EXPECT_EQ(transition->IntOf(u"AdvanceOnClick"), -1);
    EXPECT_EQ(transition->IntOf(u"EntryEffect"), 12);
    EXPECT_EQ(transition->FloatOf(u"Duration"), 0.0);  // missing, so written as 0
    EXPECT_EQ(transition->Child(u"SoundEffect").TextOf(u"Name"), u"");
    // A refused loop flag and sound name do not stop the write; a refused sound type does.
    transition->writeFailures[u"LoopSoundUntilNext"] = E_FAIL;
    transition->Child(u"SoundEffect").writeFailures[u"Name"] = E_FAIL;
    EXPECT_EQ(record.ApplyToPowerPoint(transition.Get()), S_OK);
    transition->Child(u"SoundEffect").writeFailures[u"Type"] = E_ACCESSDENIED;
    transition->writes.clear();
    EXPECT_EQ(record.ApplyToPowerPoint(transition.Get()), E_ACCESSDENIED);
    EXPECT_EQ(transition->writes.back(), u"Hidden");
    EXPECT_EQ(record.ApplyToPowerPoint(nullptr), E_POINTER);
}

TEST(SlideRecordsTest, AReaderStopsAtTheFirstFailureAndKeepsWhatItRead) {
    const ObjectPtr transition = FakeTransition();
    transition->failures[u"EntryEffect"] = E_ACCESSDENIED;
    CPowerPointSlideShowTransition record;
    EXPECT_EQ(record.ReadFromPowerPoint(transition.Get()), E_ACCESSDENIED);
    EXPECT_EQ(record.AdvanceTime, 1.5F);
    EXPECT_EQ(record.Speed, 0);
    // A sound without a readable name keeps the empty name and goes on.
    transition->failures.clear();
    transition->Child(u"SoundEffect").failures[u"Name"] = E_FAIL;
    EXPECT_EQ(record.ReadFromPowerPoint(transition.Get()), S_OK);
    EXPECT_EQ(record.SoundEffect.Name, u"");
    EXPECT_EQ(record.SoundEffect.Type, 2);
    EXPECT_EQ(record.ReadFromPowerPoint(nullptr), E_POINTER);
}

TEST(SlideRecordsTest, ASequenceLoadsItsEffectsUntilOneIsIncomplete) {
    CPowerPointSequence sequence;
    ASSERT_EQ(LoadSlideRecord(u"<Sequence/>", u"Sequence", sequence), S_OK);
    EXPECT_TRUE(sequence.Effects.empty());
    const CString effect =
        u"<Effect EffectType=\"%d\"><Timing Duration=\"2\"/><EffectParameters Direction=\"3\">"
        u"<Color2 pptRGB=\"255\"/></EffectParameters></Effect>";
    CString first = effect;
    first.Replace(u"%d", u"7");
    const CString xml = u"<Sequence>" + first +
                        u"<Effect EffectType=\"9\"><EffectParameters>"
                        u"<Color2/></EffectParameters></Effect>" +
                        first + u"</Sequence>";
    EXPECT_EQ(LoadSlideRecord(xml, u"Sequence", sequence), E_FAIL);
    ASSERT_EQ(sequence.Effects.size(), 3U);
    EXPECT_EQ(sequence.Effects.front().EffectType, 7);
    EXPECT_EQ(sequence.Effects.front().Timing.Duration, 2.0F);
    EXPECT_EQ(sequence.Effects.front().EffectParameters.Color2.pptRGB, 255);
    EXPECT_EQ(sequence.Effects.back().EffectType, 0);  // after the failure: defaults
}

TEST(SlideRecordsTest, ASequenceAppliesAsFarAsTheShorterOfRecordAndSlideGoes) {
    for (const std::size_t recordEffects : {3U, 7U}) {
        std::vector<ObjectPtr> effects;
        for (LONG i = 0; i < 5; ++i) {
            effects.push_back(FakeEffect(i + 1));
        }
        const ObjectPtr slideSequence = FakeSequence(effects);
        CPowerPointSequence record;
        for (std::size_t i = 0; i < recordEffects; ++i) {
            record.Effects.emplace_back().EffectType = 100;
        }
        record.Effects.front().Timing.AutoReverse = 1;
        record.Effects.front().EffectParameters.Color2.pptRGB = 0x112233;
        ASSERT_EQ(record.ApplyToPowerPoint(slideSequence.Get()), S_OK);
        const std::size_t changed = std::min<std::size_t>(recordEffects, 5);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(effects[i]->IntOf(u"EffectType"), i < changed ? 100 : LONG(i + 1));
        }
        EXPECT_EQ(effects[0]->Child(u"Timing").IntOf(u"AutoReverse"), -1);
        FakeAutomationObject& color2 = effects[0]->Child(u"EffectParameters").Child(u"Color2");
        EXPECT_EQ(color2.IntOf(u"RGB"), 0x112233);
        EXPECT_EQ(color2.IntOf(u"Type"), 1);  // the colour's type is never written
    }
    CPowerPointSequence empty;
    const ObjectPtr untouched = FakeSequence({FakeEffect(1)});
    EXPECT_EQ(empty.ApplyToPowerPoint(untouched.Get()), S_OK);
}

TEST(SlideRecordsTest, EffectParametersTakeWhatTheEffectOffers) {
    const ObjectPtr effect = FakeEffect(3);
    FakeAutomationObject& parameters = effect->Child(u"EffectParameters");
    parameters.failures[u"Direction"] = E_FAIL;
    parameters.failures[u"Amount"] = E_FAIL;
    CPowerPointSequence record;
    ASSERT_EQ(record.ReadFromPowerPoint(FakeSequence({effect, FakeEffect(4)}).Get()), S_OK);
    ASSERT_EQ(record.Effects.size(), 2U);
    EXPECT_EQ(record.Effects.front().EffectParameters.Direction, 0);
    EXPECT_EQ(record.Effects.front().EffectParameters.FontName, u"Arial");
    EXPECT_EQ(record.Effects.front().Timing.Duration, 0.5F);
    EXPECT_EQ(record.Effects.back().EffectParameters.Direction, 4);
    // A failing effect ends the read; the effects read before it stay.
    FakeAutomationObject& timing = effect->Child(u"Timing");
    timing.failures[u"Speed"] = E_ACCESSDENIED;
    EXPECT_EQ(record.ReadFromPowerPoint(FakeSequence({FakeEffect(1), effect}).Get()),
              E_ACCESSDENIED);
    EXPECT_EQ(record.Effects.size(), 2U);
    EXPECT_EQ(record.Effects.front().EffectType, 1);
}

TEST(SlideRecordsTest, NotesTextReadsParagraphsAndRunsAndRoundTrips) {
    CPowerPointText text;
    ASSERT_EQ(
        text.ReadFromPowerPoint(FakeTextRange({{u"Hello ", u"big", u" world"}, {u"x"}}).Get()),
        S_OK);
    ASSERT_EQ(text.Paragraphs.size(), 2U);
    ASSERT_EQ(text.Paragraphs.front().Runs.size(), 3U);
    EXPECT_EQ(text.Paragraphs.front().Runs.back().Text, u" world");
    EXPECT_EQ(text.Paragraphs.front().Bullet.Visible, 1);
    EXPECT_EQ(text.Paragraphs.front().Bullet.Font.Name, u"Symbol");
    CString xml;
    ASSERT_EQ(SaveSlideRecord(u"Notes", text, xml), S_OK);
    EXPECT_TRUE(Holds(xml, u"<Notes><Text>Hello big world\rx\r</Text><p IndentLevel=\"1\"") ||
                Holds(xml, u"<Notes><Text>Hello big world"));
    EXPECT_TRUE(Holds(xml, u"</Bullet><s><Font "));
    EXPECT_TRUE(Holds(xml, u"</Font>big</s>"));
    CPowerPointText back;
    ASSERT_EQ(LoadSlideRecord(xml, u"Notes", back), S_OK);
    CString again;
    ASSERT_EQ(SaveSlideRecord(u"Notes", back, again), S_OK);
    // The parser reads the paragraph ends back as line feeds, as XML reads every line end.
    CString expected = xml;
    expected.Replace(u"\r", u"\n");
    EXPECT_EQ(again.str(), expected.str());
    // An empty frame: the text, and no paragraph.
    ASSERT_EQ(text.ReadFromPowerPoint(FakeTextRange({}).Get()), S_OK);
    EXPECT_TRUE(text.Paragraphs.empty());
}

// A program that never answers an empty range would be asked without end: the read stops at
// its bound.
TEST(SlideRecordsTest, ATextWhoseRangesNeverEndStopsAtItsBound) {
    const ObjectPtr range = FakeAutomationObject::Make();
    const ObjectPtr paragraph = haldor::testing::FakeParagraph({u"a"});
    range->Set(u"Text", std::u16string(u"a"));
    int asked = 0;
    range->On(u"Paragraphs", [&](const std::vector<haldor::testing::FakeValue>&,
                                 haldor::testing::FakeValue& answer) {
        ++asked;
        answer = paragraph;
        return S_OK;
    });
    CPowerPointText text;
    EXPECT_EQ(text.ReadFromPowerPoint(range.Get()), E_FAIL);
    EXPECT_LE(asked, kMaxSlideTextUnits);
}

// Documents come from pages: a crafted sequence loads at most the list bound, and deep nesting
// is refused by the parser.
TEST(SlideRecordsTest, CraftedSequenceDocumentsStayBounded) {
    std::u16string xml = u"<Sequence>";
    const std::u16string effect =
        u"<Effect><Timing/><EffectParameters><Color2/></EffectParameters></Effect>";
    for (int i = 0; i < haldor::xml::kMaxListItems; ++i) {
        xml += effect;
    }
    CPowerPointSequence sequence;
    ASSERT_EQ(LoadSlideRecord(CString(xml + u"</Sequence>"), u"Sequence", sequence), S_OK);
    EXPECT_EQ(sequence.Effects.size(), static_cast<std::size_t>(haldor::xml::kMaxListItems));
    EXPECT_EQ(LoadSlideRecord(CString(xml + effect + u"</Sequence>"), u"Sequence", sequence),
              E_FAIL);
    std::u16string deep = u"<Sequence>";
    for (int i = 0; i < 100000; ++i) {
        deep += u"<Effect>";
    }
    EXPECT_EQ(LoadSlideRecord(CString(deep), u"Sequence", sequence), E_FAIL);
}

}  // namespace
