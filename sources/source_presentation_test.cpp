// A presentation source shows its file through the slide-show program: the show's window is
// captured as a screen source, the show hears the source's unknown property names, and a show
// that cannot start fails the source.
#include "sources/source_presentation.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/com/com_testing.h"
#include "sources/source_properties.h"
#include "sources/source_render_test_support.h"
#include "special/slide_show_program_fake_test_support.h"

namespace source_presentation_test {

using haldor::testing::FakeSlideShowProgram;

class SourcePresentationTest : public SourceOnRenderEngineTest {
protected:
    void SetUp() override {
        SourceOnRenderEngineTest::SetUp();
        source->type = SOURCE_KIND_PRESENTATION;
        source->item = u"C:\\talks\\deck.pptx";
        source->RememberPosition = 0;
    }
    void TearDown() override {
        source->Unload();
        SourceOnRenderEngineTest::TearDown();
    }
};

TEST_F(SourcePresentationTest, TheSourceCapturesTheShowsWindowAndPassesItsNamesOn) {
    FakeSlideShowProgram program(10);
    program.Register();
    ASSERT_EQ(source->Start(), S_OK);
    EXPECT_EQ(source->capturedWindow, program.captured);
    EXPECT_TRUE(source->renderObject);
    EXPECT_EQ(source->type, SOURCE_KIND_PRESENTATION);  // it stays a presentation source
    CString value;
    ASSERT_EQ(AccessSourcePropertyNotify(*source, u"PptNumOfSlides", value, true, 255), S_OK);
    EXPECT_EQ(value, u"10");
    ASSERT_EQ(SetSourceProperty(*source, u"PptSlide", u"4", 255), S_OK);
    EXPECT_EQ(program.position, 5);
    EXPECT_EQ(AccessSourcePropertyNotify(*source, u"PptUnknown", value, true, 255),
              kSourcePropertyNotFound);
    // Unloading closes the show, and the program with it.
    source->Unload();
    EXPECT_EQ(program.openCount, 0);
    EXPECT_EQ(program.quits, 1);
    EXPECT_EQ(AccessSourcePropertyNotify(*source, u"PptNumOfSlides", value, true, 255),
              kSourcePropertyNotFound);
}

// The preview's arrow keys step a locked presentation item's show through its two commands.
TEST_F(SourcePresentationTest, TheSlideCommandsStepTheShowOneSlide) {
    EXPECT_EQ(SendSlideShowCommand(*source, u"NextSlide"), S_FALSE) << "no show before the start";
    FakeSlideShowProgram program(10);
    program.Register();
    ASSERT_EQ(source->Start(), S_OK);
    ASSERT_EQ(SetSourceProperty(*source, u"PptSlide", u"4", 255), S_OK);
    ASSERT_EQ(program.position, 5);
    EXPECT_EQ(SendSlideShowCommand(*source, u"NextSlide"), S_OK);
    EXPECT_EQ(program.position, 6);
    EXPECT_EQ(SendSlideShowCommand(*source, u"PrevSlide"), S_OK);
    EXPECT_EQ(SendSlideShowCommand(*source, u"PrevSlide"), S_OK);
    EXPECT_EQ(program.position, 4);
    EXPECT_EQ(SendSlideShowCommand(*source, u"FirstSlide"), E_INVALIDARG);
    EXPECT_EQ(program.position, 4);
    source->Unload();  // while the program it closes is still there
}

TEST_F(SourcePresentationTest, AShowThatDoesNotStartFailsTheSourceAndCapturesNothing) {
    // No slide-show program at all, then one whose show does not run.
    com_testing::RemoveComClass(CLSID_SlideShowApplication);
    EXPECT_TRUE(FAILED(source->Start()));
    EXPECT_FALSE(source->renderObject);
    EXPECT_FALSE(source->presentationPlugin);

    FakeSlideShowProgram program(3);
    program.Register();
    program.presentation->Child(u"SlideShowSettings").failures[u"Run"] = E_ACCESSDENIED;
    EXPECT_EQ(source->Start(), E_ACCESSDENIED);
    EXPECT_FALSE(source->renderObject);
    EXPECT_FALSE(source->presentationPlugin);
    EXPECT_EQ(program.openCount, 0);  // the opened presentation was closed again
}

}  // namespace source_presentation_test
