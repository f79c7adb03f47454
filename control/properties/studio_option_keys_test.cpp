#include "control/properties/studio_option_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "control/properties/property_test_support.h"
#include "platform/environment/environment_test_support.h"
#include "platform/environment/environment_variables.h"

namespace {

using haldor::environment::testing::ScopedVariable;

using StudioOptionKeysTest = PropertyTest;

TEST_F(StudioOptionKeysTest, ValuesAreWrittenAndReadInTheirFormats) {
    ExpectWrittenAndReadAtFullTrust({
        {u"videoitemhtmlparams", u"<params a=\"1\"/>", u"<params a=\"1\"/>"},
        {u"oemallowed", u"-3", u"-3"},
        {u"smartcam:userid", u"-9223372036854775808", u"-9223372036854775808"},
        {u"smartcam:userid", u"12345678901", u"12345678901"},
        {u"smartcam:smdnn_device_flags", u"4294967298", u"2"},
        {u"slicrossfire", u"1x", u"1"},
    });
}

// The cache path takes the variables of the environment, once: a variable whose value names
// another stays as its value says, and a path whose expansion would be too long is kept as
// written.
TEST_F(StudioOptionKeysTest, TheCachePathIsExpandedOnceAndBounded) {
    ScopedVariable cache("HALDOR_TEST_CACHE", "/var/cache/studio");
    ScopedVariable indirect("HALDOR_TEST_LOOP", "%HALDOR_TEST_LOOP%/x");
    ASSERT_EQ(Write(u"smartcam:smdnn_cache_path", u"%HALDOR_TEST_CACHE%/models"), S_OK);
    EXPECT_EQ(Read(u"smartcam:smdnn_cache_path").value, u"/var/cache/studio/models");
    ASSERT_EQ(Write(u"smartcam:smdnn_cache_path", u"%HALDOR_TEST_LOOP%"), S_OK);
    EXPECT_EQ(Read(u"smartcam:smdnn_cache_path").value, u"%HALDOR_TEST_LOOP%/x");

    ScopedVariable block("HALDOR_TEST_BLOCK", std::string(8192, 'b'));
    std::u16string many;
    for (int i = 0; i < 8; ++i) {
        many += u"%HALDOR_TEST_BLOCK%";
    }
    ASSERT_EQ(Write(u"smartcam:smdnn_cache_path", many.c_str()), S_OK);
    EXPECT_EQ(Read(u"smartcam:smdnn_cache_path").value, many) << "kept as written";
}

}  // namespace
