#include "control/properties/mixer_keys.h"

#include <gtest/gtest.h>

#include "control/properties/property_test_support.h"

namespace {

using MixerKeysTest = PropertyTestWithEngine;

TEST_F(MixerKeysTest, TheAdapterIsReadAndWrittenAtEveryLevel) {
    ASSERT_EQ(Write(u"mixeradapter", u"4294970689", 0), S_OK);
    EXPECT_EQ(dialog.m_settings.m_mixerAdapter.load(), 4294970689u);
    EXPECT_EQ(Read(u"mixeradapter", 0).value, u"4294970689");
    ASSERT_EQ(Write(u"MixerAdapter", u"18446744073709551615", 0), S_OK);
    EXPECT_EQ(Read(u"mixeradapter", 0).value, u"-1") << "written unsigned, read signed";
}

TEST_F(MixerKeysTest, OtherMixerKeysAreTheEnginesTextProperties) {
    ASSERT_EQ(Write(u"mixerobjtype\\screen\\magfilter", u"linear"), S_OK);
    EXPECT_EQ(Read(u"MIXERobjtype\\screen\\magfilter").value, u"linear");
    hooks->SetCapabilityText(u"msaacaps", u"4,8");
    EXPECT_EQ(Read(u"mixernothing").result, HRESULT_FROM_WIN32(ERROR_NOT_FOUND))
        << "the engine's failure";
    const PropertyRead read = Read(u"mixermsaacaps");
    EXPECT_EQ(read.result, S_OK);
    EXPECT_EQ(read.value, u"4,8");
    EXPECT_EQ(Read(u"mixermsaacaps", kTrustFull - 1).result, E_ACCESSDENIED);
    EXPECT_EQ(Write(u"mixerobjtype\\screen\\magfilter", u"x", kTrustFull - 1), E_ACCESSDENIED);

    dialog.m_renderEngine.Reset();
    EXPECT_EQ(Read(u"mixermsaacaps").result, E_UNEXPECTED);
    EXPECT_EQ(Write(u"mixerobjtype\\screen\\magfilter", u"x"), E_UNEXPECTED);
}

}  // namespace
