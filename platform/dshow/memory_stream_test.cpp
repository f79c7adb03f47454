#include "platform/dshow/memory_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MemoryStreamTest, WritesGrowAndReadsFollowThePosition) {
    const ComPtr<IStream> stream = CreateMemoryStream(1 << 20);
    ULONG done = 0;
    ASSERT_EQ(stream->Write("hello world", 11, &done), S_OK);
    EXPECT_EQ(done, 11u);
    ULONGLONG size = 0;
    ASSERT_EQ(stream->GetSize(&size), S_OK);
    EXPECT_EQ(size, 11u);
    ULONGLONG position = 99;
    ASSERT_EQ(stream->Seek(-5, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position, 6u);
    char read[8] = {};
    EXPECT_EQ(stream->Read(read, 8, &done), S_FALSE);
    EXPECT_EQ(std::string(read, done), "world");
    ASSERT_EQ(stream->Seek(2, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(stream->Write("LL", 2, nullptr), S_OK);
    ASSERT_EQ(stream->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(stream->Read(read, 5, &done), S_OK);
    EXPECT_EQ(std::string(read, done), "heLLo");
    // Writing past the end leaves zeros in the gap.
    ASSERT_EQ(stream->Seek(3, STREAM_SEEK_END, nullptr), S_OK);
    ASSERT_EQ(stream->Write("!", 1, nullptr), S_OK);
    ASSERT_EQ(stream->GetSize(&size), S_OK);
    EXPECT_EQ(size, 15u);
}

TEST(MemoryStreamTest, RefusesBadSeeksAndWritesBeyondItsLimit) {
    const ComPtr<IStream> stream = CreateMemoryStream(4);
    EXPECT_EQ(stream->Seek(-1, STREAM_SEEK_SET, nullptr), STG_E_SEEKERROR);
    EXPECT_EQ(stream->Seek(0, 7, nullptr), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Write("abcd", 4, nullptr), S_OK);
    EXPECT_EQ(stream->Write("e", 1, nullptr), STG_E_MEDIUMFULL);
    EXPECT_EQ(stream->SetSize(5), STG_E_MEDIUMFULL);
    ASSERT_EQ(stream->SetSize(2), S_OK);
    ULONGLONG size = 0;
    ASSERT_EQ(stream->GetSize(&size), S_OK);
    EXPECT_EQ(size, 2u);
    // A seek far past the limit and a write there stay refused, whatever the arithmetic.
    EXPECT_EQ(stream->Seek(0x7FFFFFFFFFFFFFFF, STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(stream->Write("x", 1, nullptr), STG_E_MEDIUMFULL);
}

}  // namespace
