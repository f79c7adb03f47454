#include "platform/environment/environment_variables.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/hresult.h"
#include "platform/environment/environment_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/text/convert.h"

namespace {

using haldor::environment::testing::ScopedVariable;
using haldor::testing::TemporaryFolder;

// The expansion of `source`, asked for in the two steps callers use: the size, then the text.
std::u16string Expanded(const std::u16string& source) {
    const DWORD needed = ExpandEnvironmentStringsW(source.c_str(), nullptr, 0);
    EXPECT_GT(needed, 0u) << "last error " << GetLastError();
    std::u16string out(needed, u'#');
    EXPECT_EQ(ExpandEnvironmentStringsW(source.c_str(), out.data(), needed), needed);
    EXPECT_EQ(out.back(), u'\0');
    out.pop_back();
    return out;
}

class EnvironmentTest : public ::testing::Test {
protected:
    TemporaryFolder home_;
    ScopedVariable haldorHome_{"HALDOR_HOME", home_.path().string()};
    ScopedVariable homeVariable_{"HOME", "/home/someone"};
    ScopedVariable tmpdir_{"TMPDIR", "/var/tmp/mine"};
    ScopedVariable plain_{"HALDOR_TEST_PLAIN", "abc"};
    ScopedVariable wide_{"HALDOR_TEST_WIDE", "\xC3\xA9\xE2\x82\xAC"};  // "é€"
    ScopedVariable unset_{"HALDOR_TEST_UNSET", std::nullopt};
    ScopedVariable temp_{"TEMP", std::nullopt};
    ScopedVariable tmp_{"TMP", std::nullopt};
    ScopedVariable appdata_{"APPDATA", std::nullopt};
    ScopedVariable localAppdata_{"LOCALAPPDATA", std::nullopt};
    ScopedVariable userProfile_{"USERPROFILE", std::nullopt};
};

TEST_F(EnvironmentTest, ExpandsSetVariablesAndKeepsTheRestAsWritten) {
    const std::u16string home = Utf8ToUtf16(home_.path().string());
    const struct {
        std::u16string source;
        std::u16string expected;
    } cases[] = {
        {u"", u""},
        {u"no variables", u"no variables"},
        {u"%HALDOR_TEST_PLAIN%", u"abc"},
        {u"x%HALDOR_TEST_PLAIN%y%HALDOR_TEST_PLAIN%", u"xabcyabc"},
        {u"%HALDOR_TEST_WIDE%", u"\u00E9\u20AC"},
        // Names other than the Windows ones match exactly.
        {u"%haldor_test_plain%", u"%haldor_test_plain%"},
        {u"%HALDOR_TEST_UNSET%", u"%HALDOR_TEST_UNSET%"},
        // After an unset name the closing '%' may open the next reference.
        {u"%HALDOR_TEST_UNSET%HALDOR_TEST_PLAIN%", u"%HALDOR_TEST_UNSETabc"},
        {u"100%", u"100%"},
        {u"%%", u"%%"},
        {u"a%%HALDOR_TEST_PLAIN%", u"a%abc"},
        {u"%TEMP%\\file.txt", u"/var/tmp/mine\\file.txt"},
        {u"%temp%", u"/var/tmp/mine"},
        {u"%TMP%", u"/var/tmp/mine"},
        {u"%APPDATA%", home},
        {u"%LocalAppData%", home},
        {u"%USERPROFILE%", u"/home/someone"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Expanded(c.source), c.expected) << Utf16ToUtf8(c.source);
    }
}

TEST_F(EnvironmentTest, TempIsSlashTmpWithoutTmpdirAndTheProcessEnvironmentComesFirst) {
    {
        ScopedVariable noTmpdir("TMPDIR", std::nullopt);
        EXPECT_EQ(Expanded(u"%TEMP%"), u"/tmp");
    }
    ScopedVariable temp("TEMP", "/elsewhere");
    EXPECT_EQ(Expanded(u"%TEMP%"), u"/elsewhere");
    EXPECT_EQ(Expanded(u"%TMP%"), u"/var/tmp/mine");
}

TEST_F(EnvironmentTest, ExpandWritesOnlyWhenTheWholeResultFits) {
    const std::u16string source = u"<%HALDOR_TEST_PLAIN%>";  // "<abc>", 6 with the NUL
    EXPECT_EQ(ExpandEnvironmentStringsW(source.c_str(), nullptr, 0), 6u);

    WCHAR buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(ExpandEnvironmentStringsW(source.c_str(), buffer, 5), 6u);
    EXPECT_EQ(std::u16string(buffer, 8), std::u16string(8, u'#'));

    EXPECT_EQ(ExpandEnvironmentStringsW(source.c_str(), buffer, 6), 6u);
    EXPECT_EQ(std::u16string(buffer), u"<abc>");
}

TEST_F(EnvironmentTest, ExpandFailsForANullSourceAndForAnOverlongResult) {
    SetLastError(0);
    EXPECT_EQ(ExpandEnvironmentStringsW(nullptr, nullptr, 0), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    ScopedVariable big("HALDOR_TEST_BIG", std::string(20000, 'x'));
    EXPECT_EQ(ExpandEnvironmentStringsW(u"%HALDOR_TEST_BIG%", nullptr, 0), 20001u);
    SetLastError(0);
    EXPECT_EQ(ExpandEnvironmentStringsW(u"%HALDOR_TEST_BIG%%HALDOR_TEST_BIG%", nullptr, 0), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(EnvironmentTest, GetAnswersTheValueOrTheSizeNeeded) {
    WCHAR buffer[8];
    EXPECT_EQ(GetEnvironmentVariableW(u"HALDOR_TEST_PLAIN", buffer, 8), 3u);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(GetEnvironmentVariableW(u"HALDOR_TEST_PLAIN", buffer, 3), 4u);
    EXPECT_EQ(GetEnvironmentVariableW(u"HALDOR_TEST_PLAIN", nullptr, 0), 4u);
    EXPECT_EQ(GetEnvironmentVariableW(u"userprofile", buffer, 0), 14u);  // "/home/someone"

    SetLastError(0);
    EXPECT_EQ(GetEnvironmentVariableW(u"HALDOR_TEST_UNSET", buffer, 8), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
    EXPECT_EQ(GetEnvironmentVariableW(nullptr, buffer, 8), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(EnvironmentTest, SetChangesTheProcessEnvironment) {
    ScopedVariable restore("HALDOR_TEST_SET", std::nullopt);
    ASSERT_TRUE(SetEnvironmentVariableW(u"HALDOR_TEST_SET", u"\u00E9"));
    ASSERT_NE(getenv("HALDOR_TEST_SET"), nullptr);
    EXPECT_STREQ(getenv("HALDOR_TEST_SET"), "\xC3\xA9");
    EXPECT_EQ(Expanded(u"%HALDOR_TEST_SET%"), u"\u00E9");

    // An empty value is set: 0 characters, told from a failure by the last error.
    ASSERT_TRUE(SetEnvironmentVariableW(u"HALDOR_TEST_SET", u""));
    WCHAR buffer[4] = {u'#'};
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    EXPECT_EQ(GetEnvironmentVariableW(u"HALDOR_TEST_SET", buffer, 4), 0u);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(buffer[0], u'\0');

    ASSERT_TRUE(SetEnvironmentVariableW(u"HALDOR_TEST_SET", nullptr));
    EXPECT_EQ(getenv("HALDOR_TEST_SET"), nullptr);
    EXPECT_EQ(Expanded(u"%HALDOR_TEST_SET%"), u"%HALDOR_TEST_SET%");
}

TEST_F(EnvironmentTest, SetRefusesNamesTheEnvironmentCannotHold) {
    for (const WCHAR* name : {static_cast<const WCHAR*>(nullptr), u"", u"A=B", u"=C:"}) {
        SetLastError(0);
        EXPECT_FALSE(SetEnvironmentVariableW(name, u"x"));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    // A reference whose name holds '=' is no variable, even though getenv would match "A".
    ScopedVariable a("HALDOR_TEST_A", "B=c");
    EXPECT_EQ(Expanded(u"%HALDOR_TEST_A=B%"), u"%HALDOR_TEST_A=B%");
}

}  // namespace
