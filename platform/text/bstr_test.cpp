#include "platform/text/bstr.h"

#include <gtest/gtest.h>

#include <string>

#include <cstring>
#include <string_view>

namespace {

std::u16string_view View(BSTR bstr) {
    return {bstr, SysStringLen(bstr)};
}

DWORD Prefix(BSTR bstr) {
    DWORD prefix;
    std::memcpy(&prefix, reinterpret_cast<const char*>(bstr) - sizeof(DWORD), sizeof(prefix));
    return prefix;
}

TEST(BstrTest, LayoutIsByteLengthUnitsAndNul) {
    BSTR bstr = SysAllocString(u"abc");
    ASSERT_NE(bstr, nullptr);
    EXPECT_EQ(Prefix(bstr), 6u);
    EXPECT_EQ(SysStringLen(bstr), 3u);
    EXPECT_EQ(SysStringByteLen(bstr), 6u);
    EXPECT_EQ(View(bstr), u"abc");
    EXPECT_EQ(bstr[3], u'\0');
    SysFreeString(bstr);
}

TEST(BstrTest, NullIsTheEmptyText) {
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);
}

TEST(BstrTest, CountedAllocationKeepsEmbeddedNuls) {
    const std::u16string_view text(u"a\0b", 3);
    BSTR bstr = SysAllocStringLen(text.data(), 3);
    ASSERT_NE(bstr, nullptr);
    EXPECT_EQ(View(bstr), text);
    EXPECT_EQ(bstr[3], u'\0');
    SysFreeString(bstr);

    BSTR zeros = SysAllocStringLen(nullptr, 4);
    ASSERT_NE(zeros, nullptr);
    EXPECT_EQ(View(zeros), std::u16string_view(u"\0\0\0\0", 4));
    SysFreeString(zeros);
}

TEST(BstrTest, ByteLengthAllocationMayBeOdd) {
    BSTR bstr = SysAllocStringByteLen("abc", 3);
    ASSERT_NE(bstr, nullptr);
    EXPECT_EQ(SysStringByteLen(bstr), 3u);
    EXPECT_EQ(SysStringLen(bstr), 1u);
    const char* bytes = reinterpret_cast<const char*>(bstr);
    EXPECT_EQ(std::string_view(bytes, 5), std::string_view("abc\0\0", 5));
    SysFreeString(bstr);
}

TEST(BstrTest, HugeLengthsGiveNull) {
    EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(SysAllocStringLen(nullptr, 0x40000000u), nullptr);
    EXPECT_EQ(SysAllocStringByteLen(nullptr, 0xFFFFFFFFu), nullptr);
    BSTR bstr = SysAllocString(u"kept");
    EXPECT_FALSE(SysReAllocStringLen(&bstr, nullptr, 0xFFFFFFFFu));
    EXPECT_EQ(View(bstr), u"kept");
    SysFreeString(bstr);
}

TEST(BstrTest, ReallocationMayReadTheOldText) {
    BSTR bstr = SysAllocString(u"hello");
    ASSERT_TRUE(SysReAllocString(&bstr, bstr + 2));
    EXPECT_EQ(View(bstr), u"llo");
    // Without a source, the old units that fit stay and the rest is zero.
    ASSERT_TRUE(SysReAllocStringLen(&bstr, nullptr, 5));
    EXPECT_EQ(View(bstr), std::u16string_view(u"llo\0\0", 5));
    ASSERT_TRUE(SysReAllocStringLen(&bstr, nullptr, 1));
    EXPECT_EQ(View(bstr), u"l");
    ASSERT_TRUE(SysReAllocString(&bstr, nullptr));
    ASSERT_NE(bstr, nullptr);
    EXPECT_EQ(SysStringLen(bstr), 0u);
    SysFreeString(bstr);
    EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
}

TEST(BstrTest, VarBstrCmpComparesExactlyWithNullAsEmpty) {
    BSTR empty = SysAllocString(u"");
    BSTR a = SysAllocString(u"a");
    BSTR upperA = SysAllocString(u"A");
    BSTR b = SysAllocString(u"b");
    BSTR ab = SysAllocString(u"ab");
    BSTR aNul = SysAllocStringLen(u"a\0", 2);
    struct Case {
        BSTR left;
        BSTR right;
        ULONG flags;
        HRESULT result;
    };
    const Case cases[] = {
        {nullptr, nullptr, 0, VARCMP_EQ},
        {nullptr, empty, 0, VARCMP_EQ},
        {nullptr, a, 0, VARCMP_LT},
        {a, nullptr, 0, VARCMP_GT},
        {a, b, 0, VARCMP_LT},
        {b, a, 0, VARCMP_GT},
        {a, ab, 0, VARCMP_LT},
        {a, aNul, 0, VARCMP_LT},
        {a, upperA, 0, VARCMP_GT},
        {a, upperA, NORM_IGNORECASE, VARCMP_EQ},
        {a, a, 0, VARCMP_EQ},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(VarBstrCmp(cases[i].left, cases[i].right, 0, cases[i].flags), cases[i].result)
            << "case " << i;
    }
    for (BSTR bstr : {empty, a, upperA, b, ab, aNul}) {
        SysFreeString(bstr);
    }
}

}  // namespace

namespace {

// A text type as CString offers it: the whole length counts, embedded NULs included.
struct CountedText {
    std::u16string text;
    const WCHAR* GetString() const { return text.c_str(); }
    int GetLength() const { return static_cast<int>(text.size()); }
};

TEST(BstrTest, ACopyForOneCallHoldsTheWholeText) {
    const CountedText text{std::u16string(u"a\0b", 3)};
    const BstrCopy copy(text);
    ASSERT_NE(copy.Get(), nullptr);
    EXPECT_EQ(SysStringLen(copy.Get()), 3u);
    EXPECT_EQ(std::u16string(copy.Get(), 3), text.text);
    EXPECT_NE(copy.Get(), text.GetString());
}

}  // namespace
