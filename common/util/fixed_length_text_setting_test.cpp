#include "common/util/fixed_length_text_setting.h"

#include <gtest/gtest.h>

namespace {

// A replacement must have the built-in text's length, and ASCII characters only where asked;
// a refused one leaves the text in use as it was.
TEST(FixedLengthTextSettingTest, OnlyATextOfTheSameLengthReplacesIt) {
    const struct {
        const WCHAR* replacement;
        bool asciiOnly;
        HRESULT expected;
    } cases[] = {
        {u"wxyz", false, S_OK},
        {u"wxyz", true, S_OK},
        {u"wxy", false, E_INVALIDARG},
        {u"wxyz!", false, E_INVALIDARG},
        {u"", false, E_INVALIDARG},
        {u"w\u00e9yz", false, S_OK},
        {u"w\u00e9yz", true, E_INVALIDARG},
        {nullptr, false, E_POINTER},
    };
    for (const auto& c : cases) {
        FixedLengthTextSetting setting(u"abcd", c.asciiOnly);
        EXPECT_EQ(setting.Set(c.replacement), c.expected);
        EXPECT_EQ(setting.Get(), CString(c.expected == S_OK ? c.replacement : u"abcd"));
    }
}

}  // namespace
