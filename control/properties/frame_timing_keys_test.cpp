#include <gtest/gtest.h>

#include "control/properties/property_test_support.h"

namespace {

using FrameTimingKeysTest = PropertyTestWithEngine;

TEST_F(FrameTimingKeysTest, FrameTimeGoesToTheRecordTheRenderThreadAndTheEngine) {
    EXPECT_EQ(Read(u"frametime", 0).value, u"400000");
    ASSERT_EQ(Write(u"frametime", u"200000"), S_OK);
    EXPECT_EQ(dialog.m_settings.m_frameTime, 200000);
    EXPECT_EQ(dialog.m_renderFrameTime, 200000);
    EXPECT_EQ(hooks->FramePeriod(), 200000);
    EXPECT_EQ(Read(u"frametime", 0).value, u"200000");
    // 64-bit values pass whole.
    ASSERT_EQ(Write(u"frametime", u"  12345678901234x"), S_OK);
    EXPECT_EQ(Read(u"frametime").value, u"12345678901234");
    EXPECT_EQ(hooks->FramePeriod(), 12345678901234);

    EXPECT_EQ(Write(u"frametime", u"333333", kTrustFull - 1), E_ACCESSDENIED);
    EXPECT_EQ(dialog.m_renderFrameTime, 12345678901234);
}

TEST_F(FrameTimingKeysTest, FrameTimeWithoutAnEngineIsStoredAlone) {
    dialog.m_renderEngine.Reset();
    ASSERT_EQ(Write(u"frametime", u"166666"), S_OK);
    EXPECT_EQ(dialog.m_renderFrameTime, 166666);
    EXPECT_EQ(Read(u"frametime").value, u"166666");
}

TEST_F(FrameTimingKeysTest, PrePostShareIsClampedToAHundred) {
    const struct {
        const char16_t* written;
        const char16_t* read;
    } cases[] = {
        {u"150", u"100"}, {u"-5", u"0"},  {u"100", u"100"}, {u"0", u"0"},
        {u"42", u"42"},   {u"abc", u"0"}, {u"7.9", u"7"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Write(u"framepre_post", c.written), S_OK);
        EXPECT_EQ(Read(u"framepre_post").value, c.read);
    }
    EXPECT_EQ(Read(u"framepre_post", kTrustFull - 1).result, E_ACCESSDENIED);
    EXPECT_EQ(Write(u"framepre_post", u"5", kTrustFull - 1), E_ACCESSDENIED);
    EXPECT_EQ(dialog.m_framePrePost, 7);
}

}  // namespace
