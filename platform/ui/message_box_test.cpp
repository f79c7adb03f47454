#include <gtest/gtest.h>

#include "platform/ui/message_box.h"
#include "platform/ui/ui_testing.h"

namespace haldor::ui::testing {
namespace {

TEST(MessageBoxTest, ScriptedAnswersThenDefaultButtons) {
    TakeShownMessageBoxes();
    ScriptMessageBoxAnswer(IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, u"Save changes?", u"Studio", MB_YESNOCANCEL), IDNO);
    struct Case {
        UINT type;
        int expected;
    };
    const Case defaults[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_RETRYCANCEL, IDRETRY},
    };
    for (const Case& c : defaults) {
        EXPECT_EQ(MessageBoxW(nullptr, u"", nullptr, c.type), c.expected) << c.type;
    }
    auto shown = TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u + std::size(defaults));
    EXPECT_EQ(shown[0].text, u"Save changes?");
    EXPECT_EQ(shown[0].caption, u"Studio");
    EXPECT_EQ(shown[1].caption, u"Error");  // the platform's caption when none is given
    EXPECT_TRUE(TakeShownMessageBoxes().empty());
}

}  // namespace
}  // namespace haldor::ui::testing
