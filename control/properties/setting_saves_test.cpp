// The keys whose writes change persisted settings save them to the registry store at once.
#include <gtest/gtest.h>

#include <memory>

#include "app/main_dialog.h"
#include "platform/registry/registry_test_fixture.h"

namespace {

constexpr const WCHAR* kSettingsKey = u"SOFTWARE\\HaldorPropertyTest";

class SettingSavesTest : public registry_testing::RegistryTest {
protected:
    // The settings as a new run would load them.
    std::unique_ptr<CSettings> Saved() {
        CJXRegParser store;
        EXPECT_EQ(store.Open(HKEY_CURRENT_USER, kSettingsKey, KEY_ALL_ACCESS), S_OK);
        auto settings = std::make_unique<CSettings>();
        settings->Load(store);
        return settings;
    }
};

TEST_F(SettingSavesTest, PersistedSwitchesAndTheFrameTimeAreSaved) {
    CHaldorDlg dialog(kInitialOptionWord, kSettingsKey);
    ASSERT_EQ(dialog.SetProperty(u"frametime", u"200000", 255), S_OK);
    EXPECT_EQ(Saved()->m_frameTime, 200000);
    ASSERT_EQ(dialog.SetProperty(u"highlight", u"0", 255), S_OK);
    EXPECT_EQ(Saved()->m_highlightSources, 0);
    ASSERT_EQ(dialog.SetProperty(u"enableout", u"0", 255), S_OK);
    EXPECT_EQ(Saved()->m_deviceOutput, 0);
    ASSERT_EQ(dialog.SetProperty(u"enableemptyscenehint", u"2", 255), S_OK);
    EXPECT_EQ(Saved()->m_emptySceneHint, 2);
}

TEST_F(SettingSavesTest, NothingIsSavedWithoutTheRegistry) {
    CHaldorDlg dialog(kInitialOptionWord | kOptionNoRegistry, kSettingsKey);
    ASSERT_EQ(dialog.SetProperty(u"frametime", u"200000", 255), S_OK);
    EXPECT_EQ(Saved()->m_frameTime, CSettings().m_frameTime);
}

}  // namespace
