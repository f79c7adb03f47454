#include "control/properties/viewport_option_keys.h"

#include <gtest/gtest.h>

#include "control/properties/property_test_support.h"

namespace {

using ViewportOptionKeysTest = PropertyTest;

TEST_F(ViewportOptionKeysTest, TheEditorsOptionsAreNumbersAndSwitches) {
    const struct {
        const WCHAR* key;
        const WCHAR* written;
        const WCHAR* read;
        DWORD CSettings::Viewport::*option;
        DWORD stored;
    } cases[] = {
        {u"vpshowsrcprop", u"2", u"2", &CSettings::Viewport::showSourceProperties, 2},
        {u"vpselsrclocked", u"0", u"0", &CSettings::Viewport::selectLockedSources, 0},
        {u"vpallowfilesdrop", u"5", u"1", &CSettings::Viewport::allowFilesDrop, 1},
        {u"vpallowsrccrop", u"0", u"0", &CSettings::Viewport::allowSourceCrop, 0},
        {u"vpallowsrcrotate", u"-1", u"1", &CSettings::Viewport::allowSourceRotate, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStringA(c.key).GetString());
        ASSERT_EQ(Write(c.key, c.written), S_OK);
        EXPECT_EQ(Read(c.key).value, c.read);
        EXPECT_EQ(dialog.m_settings.m_viewport.*c.option, c.stored);
        EXPECT_EQ(Read(c.key, kTrustFull - 1).result, E_ACCESSDENIED);
    }
    EXPECT_EQ(Read(u"vpother").result, E_NOTIMPL);
}

}  // namespace
