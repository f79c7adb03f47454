#include "common/util/environment_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/environment/environment_test_support.h"
#include "platform/environment/environment_variables.h"

namespace {

using haldor::environment::testing::ScopedVariable;

TEST(EnvironmentTextTest, SetVariablesAreReplacedOnceAndOthersStayAsWritten) {
    ScopedVariable folder("HALDOR_TEST_FOLDER", "/srv/cache");
    // A value that names a variable, itself included, is not looked at again.
    ScopedVariable indirect("HALDOR_TEST_INDIRECT", "%HALDOR_TEST_FOLDER%");
    ScopedVariable self("HALDOR_TEST_SELF", "%HALDOR_TEST_SELF%%HALDOR_TEST_SELF%");
    const struct {
        const char16_t* text;
        const char16_t* expanded;
    } cases[] = {
        {u"%HALDOR_TEST_FOLDER%\\models", u"/srv/cache\\models"},
        {u"%HALDOR_TEST_INDIRECT%", u"%HALDOR_TEST_FOLDER%"},
        {u"%HALDOR_TEST_SELF%", u"%HALDOR_TEST_SELF%%HALDOR_TEST_SELF%"},
        {u"%HALDOR_TEST_UNSET%\\x", u"%HALDOR_TEST_UNSET%\\x"},
        {u"100%", u"100%"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        CString expanded = u"untouched";
        ASSERT_TRUE(ExpandEnvironmentText(c.text, expanded)) << CStringA(c.text).GetString();
        EXPECT_EQ(expanded, c.expanded);
    }
}

TEST(EnvironmentTextTest, AResultBeyondTheLimitFailsAndLeavesTheTextAlone) {
    // Each reference alone stays short; together they pass the longest expansion.
    ScopedVariable block("HALDOR_TEST_BLOCK", std::string(4096, 'x'));
    std::u16string text;
    for (DWORD i = 0; i <= kMaxExpandedEnvironmentLength / 4096; ++i) {
        text += u"%HALDOR_TEST_BLOCK%";
    }
    CString expanded = u"untouched";
    EXPECT_FALSE(ExpandEnvironmentText(CString(text.c_str()), expanded));
    EXPECT_EQ(expanded, u"untouched");
    // A long text without variables is as long as it is; no variable makes it grow.
    const std::u16string plain(kMaxExpandedEnvironmentLength + 1, u'%');
    EXPECT_FALSE(ExpandEnvironmentText(CString(plain.c_str()), expanded));
}

}  // namespace
