// The "game:" and "tovrel:" groups as the property chain sees them: their levels, their keys and
// their value texts. What game control does is app/main_dialog_game_control_test.cpp's subject.
#include <gtest/gtest.h>

#include <string>

#include "app/main_dialog.h"
#include "common/globals/global_objects.h"
#include "control/properties/key_handler_test_support.h"
#include "dialogs/layered_popup_template.h"
#include "engines/companions/companions.h"
#include "engines/companions/companions_testing.h"
#include "platform/com/com_testing.h"
#include "platform/ui/ui_test_support.h"

namespace {

TEST(GameKeysTest, EveryKeyOfBothGroupsNeedsFullTrustBeforeAnythingElse) {
    CHaldorDlg dialog;
    for (const char16_t* key :
         {u"game:connect", u"game:hook", u"game:hook_extid", u"game:control",
          u"game:controloverlay", u"game:cursor", u"game:cursordll", u"game:unknown",
          u"tovrel:appname", u"tovrel:connsecurity", u"tovrel:unknown"}) {
        const KeyGroupHandler handler = std::u16string_view(key).starts_with(u"game:")
                                            ? DispatchGameKeys
                                            : DispatchOverlayPageKeys;
        CString value;
        EXPECT_EQ(ReadKey(handler, dialog, key, value, 254), E_ACCESSDENIED);
        EXPECT_EQ(WriteKey(handler, dialog, key, u"1", 254), E_ACCESSDENIED);
    }
    CString value;
    EXPECT_EQ(ReadKey(DispatchGameKeys, dialog, u"game:unknown", value), E_NOTIMPL);
    EXPECT_EQ(WriteKey(DispatchGameKeys, dialog, u"game:unknown", u"1"), E_NOTIMPL);
    EXPECT_EQ(ReadKey(DispatchOverlayPageKeys, dialog, u"tovrel:unknown", value), E_NOTIMPL);
    // The sub-key is compared as written after the first ':'.
    EXPECT_EQ(ReadKey(DispatchGameKeys, dialog, u"game:cursor:x", value), E_NOTIMPL);
}

TEST(GameKeysTest, TheOverlayPageIdentityTextsReadBackAsWritten) {
    CHaldorDlg dialog;
    EXPECT_EQ(ReadBack(DispatchOverlayPageKeys, dialog, u"tovrel:appname"), CString(u"Haldor"));
    for (const char16_t* key : {u"tovrel:appname", u"tovrel:connsecurity"}) {
        ASSERT_EQ(WriteKey(DispatchOverlayPageKeys, dialog, key, u"Studio & Co: 2"), S_OK);
        EXPECT_EQ(ReadBack(DispatchOverlayPageKeys, dialog, key), CString(u"Studio & Co: 2"));
    }
    // The key is lower-cased, the value is not.
    ASSERT_EQ(WriteKey(DispatchOverlayPageKeys, dialog, u"TOVREL:AppName", u"MiXeD"), S_OK);
    EXPECT_EQ(dialog.m_inGameOverlayPages.applicationName, CString(u"MiXeD"));
}

class GameConnectTextTest : public haldor::ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(RegisterCompanionClasses()));
        RegisterLayeredPopupTemplate();
    }
    void TearDown() override {
        dialog.reset();
        companions_testing::ResetCompanions();
        com_testing::ResetComClassTable();
        haldor::ui::testing::PumpUntilIdle();
    }
    // The overlay windows the connection makes keep their list in the process's globals.
    GlobalObjectsScope globals;
    std::optional<CHaldorDlg> dialog{std::in_place};
};

TEST_F(GameConnectTextTest, PiecesAreNamedAsWrittenAndTheLastOfANameCounts) {
    struct Case {
        const char16_t* value;
        const char16_t* readBack;
    };
    const Case cases[] = {
        {u"pid:5&type:0&pid:6", u"pid:6&handle:0&type:0"},
        {u"PID:5&type:0", u"pid:0&handle:0&type:0"},
        {u"pid:5:6&handle:12x&type", u"pid:5&handle:12&type:0"},
        {u"&&pid&:9&handle:-1", u"pid:0&handle:18446744073709551615&type:0"},
        {u"type:2&pid:5&handle:3", u"pid:0&handle:3&type:2"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(WriteKey(DispatchGameKeys, *dialog, u"game:connect", c.value), S_OK);
        EXPECT_EQ(ReadBack(DispatchGameKeys, *dialog, u"game:connect"), CString(c.readBack))
            << std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value));
    }
}

TEST_F(GameConnectTextTest, AConnectTextOfAMillionPiecesIsReadInOnePass) {
    std::u16string value;
    value.reserve(3u << 20);
    for (int i = 0; i < (1 << 20); ++i) {
        value += u"x:&";
    }
    value += u"pid:7&type:0";
    ASSERT_EQ(WriteKey(DispatchGameKeys, *dialog, u"game:connect", CString(value)), S_OK);
    EXPECT_EQ(ReadBack(DispatchGameKeys, *dialog, u"game:connect"),
              CString(u"pid:7&handle:0&type:0"));
}

}  // namespace
