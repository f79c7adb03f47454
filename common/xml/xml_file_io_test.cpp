#include "common/xml/xml_file_io.h"

#include <gtest/gtest.h>

#include <string>

#include "common/xml/xml_dom.h"
#include "common/xml/xml_test_folder.h"

namespace haldor::xml {
namespace {

TEST(XmlFileIoTest, WholeFileReadsStopAtTheSizeCap) {
    ScratchFolder folder;
    const std::string path = folder.File("f.bin");
    // Larger than one read chunk, so the cap is checked across chunks.
    const std::string content(200000, 'x');
    ScratchFolder::Write(path, content);

    std::string bytes;
    EXPECT_EQ(ReadWholeFile(path, content.size(), &bytes), S_OK);
    EXPECT_EQ(bytes, content);
    EXPECT_EQ(ReadWholeFile(path, content.size() - 1, &bytes),
              HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ReadWholeFile(folder.File("none"), 10, &bytes),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST(XmlFileIoTest, ReplacingWritesTheWholeNewContentAndNoStrayFiles) {
    ScratchFolder folder;
    const std::string path = folder.File("f.xml");
    ASSERT_EQ(ReplaceFileContents(path, "first, longer content"), S_OK);
    ASSERT_EQ(ReplaceFileContents(path, "second"), S_OK);
    EXPECT_EQ(ScratchFolder::Read(path), "second");
    ASSERT_EQ(ReplaceFileContents(path, ""), S_OK);
    EXPECT_EQ(ScratchFolder::Read(path), "");
    EXPECT_EQ(folder.Listing(), "f.xml;");
}

}  // namespace
}  // namespace haldor::xml
