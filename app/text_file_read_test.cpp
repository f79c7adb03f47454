#include "app/text_file_read.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/environment/temporary_folder_test_support.h"
#include "platform/text/convert.h"

namespace {

struct DecodeCase {
    const char* name;
    std::vector<BYTE> bytes;
    std::u16string expected;
};

class DecodeTextBytesTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextBytesTest, DecodesByByteOrderMark) {
    const DecodeCase& test = GetParam();
    CString text(u"previous");
    DecodeTextBytes(text, test.bytes.data(), static_cast<int>(test.bytes.size()));
    EXPECT_EQ(text.str(), test.expected);
}

// "A" U+00E9 U+1F600 in each form.
INSTANTIATE_TEST_SUITE_P(
    Forms, DecodeTextBytesTest,
    ::testing::Values(
        DecodeCase{"Utf32LittleEndian",
                   {0xFF, 0xFE, 0, 0, 'A', 0, 0, 0, 0xE9, 0, 0, 0, 0x00, 0xF6, 0x01, 0x00},
                   u"A\u00E9\U0001F600"},
        DecodeCase{"Utf32BigEndian",
                   {0, 0, 0xFE, 0xFF, 0, 0, 0, 'A', 0, 0, 0, 0xE9, 0x00, 0x01, 0xF6, 0x00},
                   u"A\u00E9\U0001F600"},
        DecodeCase{"Utf32BeyondUnicodeAndSurrogate",
                   {0xFF, 0xFE, 0, 0, 0x00, 0x00, 0x11, 0x00, 0x00, 0xD8, 0x00, 0x00, 'z', 0, 0, 0},
                   u"\uFFFD\uFFFDz"},
        DecodeCase{"Utf32PartialUnitDropped", {0xFF, 0xFE, 0, 0, 'A', 0, 0, 0, 'B', 0}, u"A"},
        DecodeCase{"Utf8",
                   {0xEF, 0xBB, 0xBF, 'A', 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80},
                   u"A\u00E9\U0001F600"},
        DecodeCase{"Utf8InvalidByte", {0xEF, 0xBB, 0xBF, 'A', 0xFF, 'B'}, u"A\uFFFDB"},
        DecodeCase{"Utf16BigEndian",
                   {0xFE, 0xFF, 0, 'A', 0, 0xE9, 0xD8, 0x3D, 0xDE, 0x00},
                   u"A\u00E9\U0001F600"},
        DecodeCase{"Utf16LittleEndian",
                   {0xFF, 0xFE, 'A', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE},
                   u"A\u00E9\U0001F600"},
        DecodeCase{"Utf16LittleEndianOddByteDropped", {0xFF, 0xFE, 'A', 0, 'B'}, u"A"},
        DecodeCase{"NoMarkIsUtf8", {'A', 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80}, u"A\u00E9\U0001F600"},
        DecodeCase{"CutAtFirstNul", {'a', 'b', 0, 'c'}, u"ab"},
        DecodeCase{"Utf16CutAtFirstNul", {0xFF, 0xFE, 'a', 0, 0, 0, 'c', 0}, u"a"},
        DecodeCase{"SingleZeroByteIsEmpty", {0}, u""},
        DecodeCase{"MarkAlone", {0xEF, 0xBB, 0xBF}, u""},
        DecodeCase{"TwoBytesFfFeIsUtf16", {0xFF, 0xFE}, u""},
        DecodeCase{"ThreeBytesFfFe00IsUtf16", {0xFF, 0xFE, 0x00}, u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeTextBytes, NoBytesOrNoCountEmptiesTheText) {
    const BYTE bytes[] = {'a'};
    CString text(u"previous");
    DecodeTextBytes(text, nullptr, 5);
    EXPECT_EQ(text, u"");
    text = u"previous";
    DecodeTextBytes(text, bytes, 0);
    EXPECT_EQ(text, u"");
    text = u"previous";
    DecodeTextBytes(text, bytes, -1);
    EXPECT_EQ(text, u"");
}

class ReadTextFileTest : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_.path() / name, std::ios::binary) << bytes;
    }
    CString Folder() const { return CString(folder_.path().u16string()); }

    haldor::testing::TemporaryFolder folder_;
};

TEST_F(ReadTextFileTest, EncodingsGiveTheSameText) {
    Write("utf8.txt", "\xEF\xBB\xBFk\xC3\xA9y");
    Write("utf16.txt", std::string("\xFF\xFEk\0\xE9\0y\0", 8));
    Write("plain.txt", "k\xC3\xA9y");
    for (const char16_t* name : {u"utf8.txt", u"utf16.txt", u"plain.txt"}) {
        CString text;
        EXPECT_EQ(ReadTextFile(Folder(), text, CString(name)), S_OK);
        EXPECT_EQ(text, u"k\u00E9y") << Utf16ToUtf8(name);
    }
}

TEST_F(ReadTextFileTest, RelativeNamesAreTakenBelowTheBaseFolderAbsoluteOnesAreNot) {
    std::filesystem::create_directory(folder_.path() / "sub");
    Write("sub/inner.txt", "inner");
    CString text;
    EXPECT_EQ(ReadTextFile(Folder(), text, u"sub\\inner.txt"), S_OK);
    EXPECT_EQ(text, u"inner");
    // Only '/' begins an absolute name: a leading backslash stays below the base folder.
    text.Empty();
    EXPECT_EQ(ReadTextFile(Folder(), text, u"\\sub\\inner.txt"), S_OK);
    EXPECT_EQ(text, u"inner");
    EXPECT_EQ(ReadTextFile(u"/nonexistent-base", text, Folder() + u"/sub/inner.txt"), S_OK);
    EXPECT_EQ(text, u"inner");
}

TEST_F(ReadTextFileTest, EmptyFileEmptiesTheText) {
    Write("empty.txt", "");
    CString text(u"previous");
    EXPECT_EQ(ReadTextFile(Folder(), text, u"empty.txt"), S_OK);
    EXPECT_EQ(text, u"");
}

TEST_F(ReadTextFileTest, FailureLeavesTheTextUnchanged) {
    std::filesystem::create_directory(folder_.path() / "folder");
    CString text(u"previous");
    EXPECT_EQ(ReadTextFile(Folder(), text, u"missing.txt"),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(text, u"previous");
    EXPECT_TRUE(FAILED(ReadTextFile(Folder(), text, u"folder")));
    EXPECT_EQ(text, u"previous");
}

}  // namespace
