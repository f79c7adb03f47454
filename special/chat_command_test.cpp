#include "special/chat_command.h"

#include <gtest/gtest.h>

#include <string>

#include "special/chat_test_support.h"

namespace {

using haldor::testing::ChatDialogTest;

using ChatCommandTest = ChatDialogTest;

TEST_F(ChatCommandTest, ChangePresetSwitchesTheProgramViewToTheFirstSceneOfThatName) {
    const struct {
        const char16_t* text;
        HRESULT expected;
        INT shown;  // SceneRef::kNone: no switch
    } cases[] = {
        {u"Haldor ChangePreset Live Show", S_OK, 1},
        // A run of blanks stays in the name: one blank before it makes the third scene's name.
        {u"Haldor ChangePreset  Live Show", S_OK, 2},
        {u"Haldor [3] ChangePreset Intro", S_OK, 0},
        {u"Haldor [] ChangePreset Intro", S_OK, 0},
        {u"haldor ChangePreset Intro", S_FALSE, SceneRef::kNone},
        {u"HALDOR ChangePreset Intro", S_FALSE, SceneRef::kNone},
        {u"Haldor", S_FALSE, SceneRef::kNone},
        {u"Haldor [3]", S_FALSE, SceneRef::kNone},
        {u"Haldor ChangePreset", S_FALSE, SceneRef::kNone},
        {u"Haldor Start", E_INVALIDARG, SceneRef::kNone},
        {u"Haldor  ChangePreset Intro", E_INVALIDARG, SceneRef::kNone},  // an empty command
        {u"Haldor changepreset Intro", E_INVALIDARG, SceneRef::kNone},
        {u"Haldor ChangePreset intro", E_INVALIDARG, SceneRef::kNone},
        {u"Haldor ChangePreset Outro", E_INVALIDARG, SceneRef::kNone},
        {u"Haldor ChangePreset ", E_INVALIDARG, SceneRef::kNone},  // the empty name
        {u"", S_FALSE, SceneRef::kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStringA(c.text).GetString());
        dialog.m_views[0]->m_scenePanel->m_shownSceneRef = SceneRef{};
        EXPECT_EQ(ParseSkypeChatCommand(dialog, c.text), c.expected);
        EXPECT_EQ(ShownScene(), c.shown);
    }
}

TEST_F(ChatCommandTest, WithoutAProgramViewNothingIsSwitched) {
    dialog.m_views.clear();
    EXPECT_EQ(ParseSkypeChatCommand(dialog, u"Haldor ChangePreset Intro"), E_UNEXPECTED);
}

TEST_F(ChatCommandTest, ALongMessageOfBlanksIsReadInOnePass) {
    // Every blank makes a word; the name is the text after the command, found without joining.
    std::u16string text = u"Haldor ChangePreset ";
    text.append(1 << 20, u' ');
    EXPECT_EQ(ParseSkypeChatCommand(dialog, CString(text.c_str())), E_INVALIDARG);
    const std::u16string words(1 << 20, u'x');
    EXPECT_EQ(ParseSkypeChatCommand(dialog, CString((u"Haldor " + words).c_str())), E_INVALIDARG);
    EXPECT_EQ(ShownScene(), SceneRef::kNone);
}

}  // namespace
