// Version resources read by path, from blocks made here in the published layout and from the
// version resource the build makes.
#include "platform/picture/version_query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/picture/resources.h"
#include "platform/picture/version_block_test_support.h"

namespace {

using Bytes = haldor::picture::testing::VersionBytes;
using haldor::picture::testing::VersionBlock;
using haldor::picture::testing::VersionText;

void PutWord(Bytes& bytes, std::size_t at, WORD value) {
    std::memcpy(bytes.data() + at, &value, sizeof(value));
}

Bytes Resource(bool withTranslation) {
    return haldor::picture::testing::VersionResource(
        {{u"040904B0", u"2, 5, 1, 7"}, {u"040704B0", u"German"}}, withTranslation);
}

std::u16string TextAt(const haldor::picture::VersionValue& value) {
    std::u16string text(value.length, u'\0');
    std::memcpy(text.data(), value.data, value.length * 2);
    return text.substr(0, text.find(u'\0'));
}

TEST(VersionQueryTest, PathsLeadToTextsTheTranslationAndTheFixedInformation) {
    const Bytes resource = Resource(true);
    haldor::picture::VersionValue value;
    ASSERT_TRUE(haldor::picture::FindVersionValue(
        resource, u"\\StringFileInfo\\040904B0\\FileVersion", &value));
    EXPECT_EQ(value.length, 11u);
    EXPECT_EQ(TextAt(value), u"2, 5, 1, 7");
    ASSERT_TRUE(haldor::picture::FindVersionValue(
        resource, u"\\stringfileinfo\\040704b0\\fileversion", &value));
    EXPECT_EQ(TextAt(value), u"German");
    ASSERT_TRUE(haldor::picture::FindVersionValue(resource, u"\\VarFileInfo\\Translation", &value));
    ASSERT_EQ(value.length, 4u);
    EXPECT_EQ(value.data[0], 0x09);
    EXPECT_EQ(value.data[3], 0x04);
    ASSERT_TRUE(haldor::picture::FindVersionValue(resource, u"\\", &value));
    EXPECT_EQ(value.length, 52u);
    EXPECT_EQ(value.data[0], 0xAB);

    EXPECT_FALSE(haldor::picture::FindVersionValue(
        resource, u"\\StringFileInfo\\040904B0\\ProductName", &value));
    EXPECT_FALSE(
        haldor::picture::FindVersionValue(Resource(false), u"\\VarFileInfo\\Translation", &value));
}

// Every length comes from the block: ones that reach past it, a key without its end and a
// child that claims no length lead nowhere, and never outside the bytes given.
TEST(VersionQueryTest, LengthsThatDoNotFitLeadNowhere) {
    haldor::picture::VersionValue value;
    const std::u16string path = u"\\StringFileInfo\\040904B0\\FileVersion";
    Bytes resource = Resource(true);
    for (std::size_t cut : {std::size_t{0}, std::size_t{5}, std::size_t{40}, resource.size() - 1}) {
        const Bytes shorter(resource.begin(), resource.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(haldor::picture::FindVersionValue(shorter, path.c_str(), &value)) << cut;
    }
    Bytes longRoot = resource;
    PutWord(longRoot, 0, static_cast<WORD>(resource.size() + 100));
    EXPECT_FALSE(haldor::picture::FindVersionValue(longRoot, path.c_str(), &value));
    Bytes noKeyEnd(16, 0x41);
    PutWord(noKeyEnd, 0, 16);
    EXPECT_FALSE(haldor::picture::FindVersionValue(noKeyEnd, u"\\", &value));
    // A text whose stated length runs past its block offers only what lies inside.
    Bytes text = VersionText(u"FileVersion", u"1, 2");
    PutWord(text, 2, 400);
    const Bytes wrapped = VersionBlock(u"VS_VERSION_INFO", 0, {}, 0, {text});
    ASSERT_TRUE(haldor::picture::FindVersionValue(wrapped, u"\\FileVersion", &value));
    EXPECT_LT(value.length, 400u);
    EXPECT_EQ(TextAt(value), u"1, 2");
}

// Many empty children are passed in one walk.
TEST(VersionQueryTest, AResourceOfManyBlocksIsWalkedOnce) {
    std::vector<Bytes> children;
    for (int i = 0; i < 6000; ++i) {
        children.push_back(VersionBlock(u"x", 1, {}, 0));
    }
    children.push_back(VersionText(u"Last", u"found"));
    Bytes root = VersionBlock(u"Root", 0, {}, 0, children);
    ASSERT_GT(root.size(), 0xFFFFu);  // a block's length has 16 bits: this one is cut short
    haldor::picture::VersionValue value;
    EXPECT_FALSE(haldor::picture::FindVersionValue(root, u"\\Last", &value));
    children.resize(2000);
    children.push_back(VersionText(u"Last", u"found"));
    root = VersionBlock(u"Root", 0, {}, 0, children);
    ASSERT_TRUE(haldor::picture::FindVersionValue(root, u"\\Last", &value));
    EXPECT_EQ(TextAt(value), u"found");
}

TEST(VersionQueryTest, TheProgramsVersionResourceIsReadThroughItsResourceData) {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_VERSION);
    ASSERT_NE(found, nullptr);
    void* data = LockResource(LoadResource(nullptr, found));
    void* buffer = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data, u"\\StringFileInfo\\040904B0\\FileVersion", &buffer, &length));
    const std::u16string version(static_cast<const char16_t*>(buffer));
    EXPECT_EQ(std::count(version.begin(), version.end(), u','), 3) << "a, b, c, d";
    EXPECT_EQ(length, version.size() + 1);
    ASSERT_TRUE(VerQueryValueW(data, u"\\VarFileInfo\\Translation", &buffer, &length));
    EXPECT_EQ(length, 4u);
    // A copy of the data is no resource.
    const Bytes copy(static_cast<const BYTE*>(data),
                     static_cast<const BYTE*>(data) + SizeofResource(nullptr, found));
    EXPECT_FALSE(VerQueryValueW(copy.data(), u"\\", &buffer, &length));
}

}  // namespace
