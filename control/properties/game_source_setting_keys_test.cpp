#include <gtest/gtest.h>

#include <string>

#include "app/main_dialog.h"
#include "control/properties/key_handler_test_support.h"
#include "platform/registry/registry_test_fixture.h"
#include "special/haldor_skype.h"

namespace {

constexpr KeyGroupHandler kGameSourceSettingKeyGroup = DispatchGameSourceSettingKeys;

class GameSourceSettingKeysTest : public ::testing::Test {
protected:
    HRESULT Write(const CString& key, const CString& value, UINT level = kTrustFull) {
        return WriteKey(kGameSourceSettingKeyGroup, dialog, key, value, level);
    }
    CString Read(const CString& key) { return ReadBack(kGameSourceSettingKeyGroup, dialog, key); }

    CHaldorDlg dialog;
};

TEST_F(GameSourceSettingKeysTest, EveryKeyNeedsFullTrustBothWaysBeforeItsValueIsRead) {
    for (const char16_t* key : {u"gsuniqueid", u"gsrelatedparents", u"gsextraconfig",
                                u"gstrackactiveminsize", u"overlayss", u"interactskype"}) {
        CString value;
        EXPECT_EQ(ReadKey(kGameSourceSettingKeyGroup, dialog, key, value, kTrustFull - 1),
                  E_ACCESSDENIED)
            << CStringA(key).GetString();
        // Values that would be refused or change state: the level is checked first.
        EXPECT_EQ(Write(key, u"10", kTrustFull - 1), E_ACCESSDENIED) << CStringA(key).GetString();
        EXPECT_EQ(ReadKey(kGameSourceSettingKeyGroup, dialog, key, value, kTrustFull), S_OK)
            << CStringA(key).GetString();
    }
    EXPECT_EQ(dialog.m_settings.m_gameTrackMinSize, (std::array<DWORD, 2>{0, 0}));
    EXPECT_EQ(dialog.m_settings.m_interactSkype, 0);
    EXPECT_EQ(dialog.m_skype, nullptr);
}

TEST_F(GameSourceSettingKeysTest, UniqueIdIsStoredLowerCaseAndAnInvalidOneIsRefused) {
    EXPECT_EQ(Write(u"GSUniqueId", u" {0A05F13C-2D0C-479E-B0C5-A49CEA5E847C} "), S_OK);
    EXPECT_EQ(Read(u"gsuniqueid"), CString(u"{0a05f13c-2d0c-479e-b0c5-a49cea5e847c}"));
    EXPECT_EQ(dialog.m_settings.GameSourceUniqueId(),
              CString(u"{0a05f13c-2d0c-479e-b0c5-a49cea5e847c}"));

    // No GUID: refused, and the id the game sources use stays.
    EXPECT_EQ(Write(u"gsuniqueid", u"not a guid"), E_INVALIDARG);
    EXPECT_EQ(Read(u"gsuniqueid"), CString(u"{0a05f13c-2d0c-479e-b0c5-a49cea5e847c}"));

    // The all-zero GUID and an empty text clear it.
    EXPECT_EQ(Write(u"gsuniqueid", u"{00000000-0000-0000-0000-000000000000}"), S_OK);
    EXPECT_EQ(Read(u"gsuniqueid"), CString());
    EXPECT_EQ(Write(u"gsuniqueid", u"{0A05F13C-2D0C-479E-B0C5-A49CEA5E847C}"), S_OK);
    EXPECT_EQ(Write(u"gsuniqueid", u""), S_OK);
    EXPECT_EQ(Read(u"gsuniqueid"), CString());
}

TEST_F(GameSourceSettingKeysTest, RelatedParentsAreKeptAsWritten) {
    EXPECT_EQ(Write(u"gsrelatedparents", u"Launcher.exe|Other Launcher.exe"), S_OK);
    EXPECT_EQ(Read(u"gsrelatedparents"), CString(u"Launcher.exe|Other Launcher.exe"));
    EXPECT_EQ(dialog.m_settings.m_gameSourceRelatedParents,
              CString(u"Launcher.exe|Other Launcher.exe"));
}

TEST_F(GameSourceSettingKeysTest, ExtraConfigurationIsParsedIntoTheTreeAndAFaultIsAnswered) {
    const CString text =
        u"Options=x{renderfix=1,notrackactive=0},\r\nExceptionList=y{img=game.exe{renderfix=0}}";
    EXPECT_EQ(Write(u"gsextraconfig", text), S_OK);
    EXPECT_EQ(Read(u"gsextraconfig"), text);
    const KvNode& tree = dialog.m_gameSourceExtraConfigurationTree;
    ASSERT_EQ(tree.children.size(), 2u);
    CString value;
    EXPECT_TRUE(tree.GetString(u"Options\\renderfix", value, nullptr));
    EXPECT_EQ(value, CString(u"1"));
    EXPECT_TRUE(tree.GetString(u"ExceptionList\\img", value, nullptr));
    EXPECT_EQ(value, CString(u"game.exe"));
    INT renderFix = -1;
    EXPECT_TRUE(tree.GetInt(u"ExceptionList\\img\\renderfix", renderFix));
    EXPECT_EQ(renderFix, 0);

    struct Malformed {
        const char16_t* text;
        std::size_t nodesKept;
    };
    for (const Malformed& c : {Malformed{u"Options=x{renderfix=1", 0}, Malformed{u"a=1,", 1},
                               Malformed{u"a=1}", 1}, Malformed{u"no equals sign", 0}}) {
        EXPECT_EQ(Write(u"gsextraconfig", c.text), E_INVALIDARG) << CStringA(c.text).GetString();
        // The text stays stored even so: the page reads back what it wrote.
        EXPECT_EQ(Read(u"gsextraconfig"), CString(c.text));
        EXPECT_EQ(tree.children.size(), c.nodesKept) << CStringA(c.text).GetString();
    }

    EXPECT_EQ(Write(u"gsextraconfig", u""), S_OK);
    EXPECT_TRUE(tree.children.empty());
}

TEST_F(GameSourceSettingKeysTest, ALargeExtraConfigurationIsParsed) {
    // About 1 MB of leaf nodes: every node's parse must start where the last one stopped.
    std::u16string text;
    constexpr int kNodes = 100000;
    for (int i = 0; i < kNodes; ++i) {
        text += i == 0 ? u"n=value" : u",n=value";
    }
    text += u",ExceptionList=x{img=game.exe}";
    ASSERT_GT(text.size(), 700000u);
    EXPECT_EQ(Write(u"gsextraconfig", CString(text)), S_OK);
    EXPECT_EQ(dialog.m_gameSourceExtraConfigurationTree.children.size(),
              static_cast<std::size_t>(kNodes) + 1);
    EXPECT_TRUE(dialog.m_gameSourceExtraConfigurationTree.Find(u"ExceptionList\\img") != nullptr);
}

TEST_F(GameSourceSettingKeysTest, TrackActiveMinSizeTakesTwoNumbersAndNoNegative) {
    struct Case {
        const char16_t* value;
        HRESULT result;
        const char16_t* readBack;
    };
    const Case cases[] = {
        {u"-10,20", S_OK, u"0,20"},   {u"640,480,99", S_OK, u"640,480"},
        {u" 32x,abc", S_OK, u"32,0"}, {u"10", E_INVALIDARG, u"32,0"},
        {u"", E_INVALIDARG, u"32,0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Write(u"gstrackactiveminsize", c.value), c.result)
            << CStringA(c.value).GetString();
        EXPECT_EQ(Read(u"gstrackactiveminsize"), CString(c.readBack))
            << CStringA(c.value).GetString();
    }
}

TEST_F(GameSourceSettingKeysTest, OverlayScreenshotIsBitFourOfTheOverlayFlags) {
    dialog.m_settings.m_overlayScreenshot = 0x3;
    EXPECT_EQ(Read(u"overlayss"), CString(u"0"));
    EXPECT_EQ(Write(u"overlayss", u"1"), S_OK);
    EXPECT_EQ(Read(u"overlayss"), CString(u"1"));
    EXPECT_EQ(dialog.m_settings.m_overlayScreenshot, 0x7u);
    EXPECT_EQ(Write(u"overlayss", u"-3"), S_OK);
    EXPECT_EQ(dialog.m_settings.m_overlayScreenshot, 0x7u);
    EXPECT_EQ(Write(u"overlayss", u"0"), S_OK);
    EXPECT_EQ(Read(u"overlayss"), CString(u"0"));
    EXPECT_EQ(dialog.m_settings.m_overlayScreenshot, 0x3u);
}

TEST_F(GameSourceSettingKeysTest, InteractSkypeKeepsOneSinkWhileOnAndNoneWhileOff) {
    EXPECT_EQ(Write(u"interactskype", u"1"), S_OK);
    EXPECT_EQ(Read(u"interactskype"), CString(u"1"));
    ASSERT_NE(dialog.m_skype, nullptr);
    EXPECT_EQ(dialog.m_skype->Owner(), &dialog);
    const CHaldorSkype* first = dialog.m_skype.Get();

    // On again: the same sink, no second one (the leak check of the sanitizer sees a lost one).
    EXPECT_EQ(Write(u"interactskype", u"7"), S_OK);
    EXPECT_EQ(dialog.m_skype.Get(), first);
    EXPECT_EQ(dialog.m_settings.m_interactSkype, 1);

    EXPECT_EQ(Write(u"interactskype", u"0"), S_OK);
    EXPECT_EQ(Read(u"interactskype"), CString(u"0"));
    EXPECT_EQ(dialog.m_skype, nullptr);
    EXPECT_EQ(Write(u"interactskype", u"0"), S_OK);
    EXPECT_EQ(dialog.m_skype, nullptr);
}

TEST_F(GameSourceSettingKeysTest, DisconnectingTheChatSinkLetsGoOfTheDialog) {
    const ComPtr<CHaldorSkype> sink(new CHaldorSkype(dialog));
    EXPECT_EQ(sink->Owner(), &dialog);
    sink->Disconnect();
    EXPECT_EQ(sink->Owner(), nullptr);
}

// The switch is one of the settings the dialog saves to the registry.
class InteractSkypeSavingTest : public registry_testing::RegistryTest {
protected:
    static BOOL StoredSwitch() {
        CJXRegParser store;
        EXPECT_EQ(store.Open(HKEY_CURRENT_USER, u"SOFTWARE\\Ostrel\\Haldor", KEY_ALL_ACCESS), S_OK);
        CSettings loaded;
        loaded.m_interactSkype = -1;
        EXPECT_EQ(loaded.Load(store), S_OK);
        return loaded.m_interactSkype;
    }
};

TEST_F(InteractSkypeSavingTest, EachSwitchIsSaved) {
    CHaldorDlg dialog(kInitialOptionWord);
    EXPECT_EQ(WriteKey(kGameSourceSettingKeyGroup, dialog, u"interactskype", u"1"), S_OK);
    EXPECT_EQ(StoredSwitch(), 1);
    EXPECT_EQ(WriteKey(kGameSourceSettingKeyGroup, dialog, u"interactskype", u"0"), S_OK);
    EXPECT_EQ(StoredSwitch(), 0);
}

}  // namespace
