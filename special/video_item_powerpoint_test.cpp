#include "special/video_item_powerpoint.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/xml/serialize_node_testing.h"
#include "platform/ui/system_commands.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/window_surface.h"
#include "sources/source_properties.h"
#include "sources/video_source.h"
#include "sources/video_source_test_support.h"
#include "special/slide_show_program_fake_test_support.h"

namespace {

using haldor::testing::FakeAutomationObject;
using haldor::testing::FakeSlideShowProgram;
using haldor::ui::testing::Journal;

class SlideShowTest : public haldor::ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        source = NewSource();
        source->item = u"C:\\talks\\deck.pptx";
        source->RememberPosition = 0;
    }
    void TearDown() override {
        show.reset();
        source.Reset();
        UiTest::TearDown();
    }

    // Starts the show on a program of `slides` slides; false when it did not run.
    bool Start(int slides = 10) {
        show.reset();  // an earlier show closes in its own program
        program = std::make_unique<FakeSlideShowProgram>(slides);
        program->Register();
        show = std::make_unique<CVideoItemPowerPoint>(*source);
        return show->StartSlideShow(source->item) == S_OK;
    }
    HRESULT Get(const WCHAR* name, CString& value) {
        return show->DispatchProperty(name, value, 1);
    }
    CString Get(const WCHAR* name) {
        CString value;
        EXPECT_EQ(Get(name, value), S_OK);
        return value;
    }
    HRESULT Set(const WCHAR* name, const WCHAR* value) {
        CString text(value);
        return show->DispatchProperty(name, text, 0);
    }

    ComPtr<CVideoSource> source;
    std::unique_ptr<FakeSlideShowProgram> program;
    std::unique_ptr<CVideoItemPowerPoint> show;
};

TEST_F(SlideShowTest, TheShowRunsHiddenInAWindowAndTheSourceCapturesItsParent) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(show->GetSlideShowWindow(), program->captured);
    EXPECT_EQ(program->opened, std::vector<std::u16string>{u"C:\\talks\\deck.pptx"});
    FakeAutomationObject& settings = program->presentation->Child(u"SlideShowSettings");
    EXPECT_EQ(settings.IntOf(u"AdvanceMode"), 1);
    EXPECT_EQ(settings.IntOf(u"ShowType"), 2);
    EXPECT_EQ(settings.IntOf(u"ShowScrollbar"), 0);
    const LONG_PTR extended = GetWindowLongPtrW(program->captured, GWL_EXSTYLE);
    EXPECT_EQ(extended & (WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_APPWINDOW),
              WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT);
    EXPECT_EQ(GetWindowLongPtrW(program->captured, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0);
    BYTE alpha = 255;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(program->captured, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 0);
    EXPECT_EQ(flags, LWA_ALPHA);
    bool maximised = false;
    for (const auto& entry : Journal::Get().Of(WM_SYSCOMMAND)) {
        maximised = maximised || (entry.hwnd == program->captured && entry.wParam == SC_MAXIMIZE);
    }
    EXPECT_TRUE(maximised);
    EXPECT_EQ(Get(u"itemavail"), u"1");
}

TEST_F(SlideShowTest, TheShowStartsWhereTheSourceWasWhenItRemembers) {
    struct Case {
        INT remember;
        INT64 last;
        LONG viewPosition;  // from 1
        const char16_t* slide;
    };
    for (const Case& test :
         std::vector<Case>{{1, 3, 4, u"3"}, {0, 3, 1, u"0"}, {1, 12, 1, u"12"}}) {
        source->RememberPosition = test.remember;
        source->LastPosition = test.last;
        ASSERT_TRUE(Start());
        EXPECT_EQ(program->position, test.viewPosition);
        EXPECT_EQ(Get(u"PptSlide"), test.slide);
    }
    // After the refused jump to 12 the show stays where it is; the next slide is out of range.
    EXPECT_EQ(Set(u"PptNextSlide", u""), kSlideOutOfRange);
}

TEST_F(SlideShowTest, SlideJumpsAreCheckedAndRemembered) {
    source->RememberPosition = 1;
    ASSERT_TRUE(Start());
    struct Case {
        const char16_t* name;
        const char16_t* value;
        HRESULT result;
        LONG position;  // the view's, from 1, afterwards
    };
    for (const Case& test : std::vector<Case>{{u"PptSlide", u"-1", kSlideOutOfRange, 1},
                                              {u"PptPrevSlide", u"", kSlideOutOfRange, 1},
                                              {u"PptSlide", u"2", S_OK, 3},
                                              {u"PptNextSlide", u"x", S_OK, 4},
                                              {u"PptPrevSlide", u"", S_OK, 3},
                                              {u"PptSlide", u"10", kSlideOutOfRange, 3},
                                              {u"PptNext", u"", S_OK, 4},
                                              {u"PptFirst", u"", S_OK, 1},
                                              {u"PptPrev", u"", S_OK, 1}}) {
        EXPECT_EQ(Set(test.name, test.value), test.result) << Narrow(CString(test.name));
        EXPECT_EQ(program->position, test.position) << Narrow(CString(test.name));
        EXPECT_EQ(source->LastPosition, test.position - 1);
        CString slide;
        slide.Format(u"%d", static_cast<int>(test.position - 1));
        EXPECT_EQ(Get(u"PptSlide"), slide);
    }
    EXPECT_EQ(program->view->IntOf(u"State"), 1);  // paused and run again on each jump
}

TEST_F(SlideShowTest, NamesDirectionsAndMissingPartsAnswerAsTheTableSays) {
    ASSERT_TRUE(Start());
    struct Case {
        const char16_t* name;
        int get;
        HRESULT result;
        const char16_t* value;  // a get's answer
    };
    for (const Case& test : std::vector<Case>{
             {u"PptNumOfSlides", 1, S_OK, u"10"},
             {u"PptNumOfSlides", 0, E_NOTIMPL, nullptr},
             {u"PptNext", 1, E_NOTIMPL, nullptr},
             {u"PptNextSlide", 1, E_NOTIMPL, nullptr},
             {u"pptslide", 1, kSlideShowNotFound, nullptr},
             {u"PptSlideId:", 1, S_OK, u"256"},
             {u"PptSlideId:0", 1, S_OK, u"256"},
             {u"PptSlideId:2", 1, S_OK, u"258"},
             {u"PptSlideId:x", 1, S_OK, u"256"},
             {u"PptSlideId:99", 1, E_INVALIDARG, nullptr},  // the program's own refusal
             {u"PptSlideId:1", 0, E_NOTIMPL, nullptr},
             {u"PptSlideName:1", 1, S_OK, u"Slide2"},
             {u"PptSlideNotes:0", 0, E_NOTIMPL, nullptr},
             {u"PptSlideNotes:0", 1, kSlideShowNotFound, nullptr},  // no notes page
             {u"PptSlideClicksCount", 1, S_OK, u"4"},
             {u"PptSlideClicksCount", 0, E_NOTIMPL, nullptr},
             {u"itemavail", 0, E_NOTIMPL, nullptr},
             {u"volume", 1, kSlideShowNotFound, nullptr}}) {
        CString value(u"untouched");
        EXPECT_EQ(show->DispatchProperty(test.name, value, test.get), test.result)
            << Narrow(CString(test.name));
        if (test.value != nullptr) {
            EXPECT_EQ(value, test.value) << Narrow(CString(test.name));
        }
    }
    ASSERT_EQ(Set(u"PptSlideClick", u"3"), S_OK);
    EXPECT_EQ(program->click, 3);
    EXPECT_EQ(Get(u"PptSlideClick"), u"3");
}

TEST_F(SlideShowTest, AShowThatStoppedEarlyAnswersForWhatItHas) {
    show.reset();
    program = std::make_unique<FakeSlideShowProgram>(3);
    program->Register();
    program->presentation->Child(u"SlideShowSettings").failures[u"Run"] = E_ACCESSDENIED;
    show = std::make_unique<CVideoItemPowerPoint>(*source);
    EXPECT_EQ(show->StartSlideShow(source->item), S_FALSE);
    EXPECT_EQ(show->StartFailure(), E_ACCESSDENIED);
    EXPECT_EQ(show->GetSlideShowWindow(), nullptr);
    EXPECT_EQ(Get(u"itemavail"), u"1");  // the presentation is open
    EXPECT_EQ(Get(u"PptNumOfSlides"), u"3");
    for (const char16_t* needsView : {u"PptNext", u"PptSlideClick", u"PptSlideClicksCount"}) {
        EXPECT_EQ(Set(needsView, u"1"), kSlideShowNotFound);
    }
    EXPECT_EQ(Set(u"PptSlide", u"1"), kSlideShowNotFound);

    // Without the program nothing opens.
    show.reset();
    program.reset();
    show = std::make_unique<CVideoItemPowerPoint>(*source);
    EXPECT_EQ(show->StartSlideShow(source->item), S_FALSE);
    EXPECT_TRUE(FAILED(show->StartFailure()));
    EXPECT_EQ(Get(u"itemavail"), u"0");
    CString value;
    EXPECT_EQ(Get(u"PptSlideTransition:0", value), kSlideShowNotFound);
}

TEST_F(SlideShowTest, TransitionsAndAnimationsGoToPagesAndBack) {
    ASSERT_TRUE(Start(3));
    const CString transition = Get(u"PptSlideTransition:1");
    EXPECT_NE(transition.Find(u"<SlideShowTransition AdvanceOnClick=\"1\""), -1);
    EXPECT_EQ(Set(u"PptSlideTransition:1",
                  u"<SlideShowTransition EntryEffect=\"9\"><SoundEffect/></SlideShowTransition>"),
              S_OK);
    FakeAutomationObject& applied = *std::get<ComPtr<FakeAutomationObject>>(
        program->slides[1]->values.at(u"SlideShowTransition"));
    EXPECT_EQ(applied.IntOf(u"EntryEffect"), 9);
    EXPECT_EQ(applied.FloatOf(u"Duration"), 0.0);
    // Another document element, or no XML: nothing is written.
    applied.writes.clear();
    EXPECT_EQ(Set(u"PptSlideTransition:1", u"<Sequence><SoundEffect/></Sequence>"), E_FAIL);
    EXPECT_EQ(Set(u"PptSlideTransition:1", u"<SlideShowTransition"), E_FAIL);
    EXPECT_TRUE(applied.writes.empty());

    EXPECT_EQ(Get(u"PptSlideAnimation:0"), u"<Sequence/>");
    program->slides[0]
        ->Child(u"TimeLine")
        .Set(u"MainSequence", haldor::testing::FakeSequence({haldor::testing::FakeEffect(5)}));
    EXPECT_NE(Get(u"PptSlideAnimation:0").Find(u"<Effect EffectType=\"5\">"), -1);
    EXPECT_EQ(Set(u"PptSlideAnimation:0",
                  u"<Sequence><Effect EffectType=\"8\"><Timing/><EffectParameters><Color2/>"
                  u"</EffectParameters></Effect></Sequence>"),
              S_OK);
    EXPECT_NE(Get(u"PptSlideAnimation:0").Find(u"<Effect EffectType=\"8\">"), -1);
}

TEST_F(SlideShowTest, NotesComeFromTheFirstBodyPlaceholderWithText) {
    using haldor::testing::FakeNotesShape;
    using haldor::testing::FakeTextRange;
    ASSERT_TRUE(Start(3));
    program->GiveNotes(0, {FakeNotesShape(14, 1, FakeTextRange({{u"slide image"}})),
                           FakeNotesShape(1, 2, FakeTextRange({{u"not a placeholder"}})),
                           FakeNotesShape(14, 2, FakeTextRange({{u"Say ", u"hello"}}))});
    const CString notes = Get(u"PptSlideNotes:0");
    EXPECT_EQ(notes.Find(u"<Notes><Text>Say hello"), 0);
    EXPECT_NE(notes.Find(u"</Font>hello</s>"), -1);
    // An empty body is no notes.
    program->GiveNotes(1, {FakeNotesShape(14, 2, nullptr)});
    CString value;
    EXPECT_EQ(Get(u"PptSlideNotes:1", value), kSlideShowNotFound);
}

TEST_F(SlideShowTest, TheShowClosesItsPresentationAndQuitsTheProgramWhenNoneIsLeft) {
    ASSERT_TRUE(Start());
    program->openCount = 2;  // another presentation is open in the same program
    show.reset();
    EXPECT_EQ(program->openCount, 1);
    EXPECT_EQ(program->quits, 0);
    ASSERT_TRUE(Start());
    show.reset();
    EXPECT_EQ(program->quits, 1);
}

}  // namespace
