#include <gtest/gtest.h>

#include <array>

#include "app/main_dialog.h"
#include "control/properties/key_handler_test_support.h"

namespace {

constexpr KeyGroupHandler kWatermarkKeyGroup = DispatchWatermarkKeys;

class WatermarkKeysTest : public ::testing::Test {
protected:
    HRESULT Write(const CString& key, const CString& value, UINT level = kTrustFull) {
        return WriteKey(kWatermarkKeyGroup, dialog, key, value, level);
    }
    CString Read(const CString& key) { return ReadBack(kWatermarkKeyGroup, dialog, key); }

    CHaldorDlg dialog;
};

TEST_F(WatermarkKeysTest, BothKeysNeedFullTrustBothWays) {
    for (const char16_t* key : {u"watermark", u"watermarkparams"}) {
        CString value;
        EXPECT_EQ(ReadKey(kWatermarkKeyGroup, dialog, key, value, kTrustFull - 1), E_ACCESSDENIED);
        EXPECT_EQ(Write(key, u"1,2,3,4", kTrustFull - 1), E_ACCESSDENIED);
    }
    EXPECT_EQ(dialog.m_settings.m_watermarkPicture, CString());
    EXPECT_EQ(dialog.m_settings.m_watermarkParams, (std::array<float, 4>{1.0f, 1.0f, 0.2f, 0.1f}));
}

TEST_F(WatermarkKeysTest, TheListIsKeptWhenNoViewRefusesIt) {
    EXPECT_EQ(Write(u"Watermark", u"logo.png,1234"), S_OK);
    EXPECT_EQ(Read(u"watermark"), CString(u"logo.png,1234"));

    // A view whose window cannot load the picture refuses the list, which is not kept.
    dialog.m_views.push_back(std::make_unique<CHaldorView>());
    dialog.m_views.back()->Bind(&dialog, 0);
    dialog.m_views.back()->m_active = 1;
    EXPECT_EQ(Write(u"watermark", u"missing.png,1234"), E_FAIL);
    EXPECT_EQ(Read(u"watermark"), CString());
    EXPECT_EQ(Write(u"watermark", u""), S_OK);
    EXPECT_EQ(Read(u"watermark"), CString());
}

TEST_F(WatermarkKeysTest, ParamsSetAsManyOfTheFourAsGivenFromTwoOn) {
    struct Case {
        const char16_t* value;
        const char16_t* readBack;
    };
    const Case cases[] = {
        {u"0.5", u"1.000000,1.000000,0.200000,0.100000"},
        {u"", u"1.000000,1.000000,0.200000,0.100000"},
        {u"0.5,0.25,0.75", u"0.500000,0.250000,0.750000,0.100000"},
        {u"2,3", u"2.000000,3.000000,0.750000,0.100000"},
        {u" 1e-1 ,x,-4,0.125,9", u"0.100000,0.000000,-4.000000,0.125000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Write(u"watermarkparams", c.value), S_OK) << CStringA(c.value).GetString();
        EXPECT_EQ(Read(u"watermarkparams"), CString(c.readBack)) << CStringA(c.value).GetString();
    }
}

}  // namespace
