#include "special/swf_header_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/files/file_test_support.h"

namespace {

using haldor::files::testing::ScratchFolder;

// The bytes of a movie header: signature, version, length, then the frame rectangle with
// `bits` bits a value, most significant first.
std::string MovieHeader(const char* signature, UINT bits, const std::vector<LONG>& values) {
    std::vector<bool> stream;
    const auto put = [&stream](UINT value, UINT count) {
        for (UINT bit = count; bit-- > 0;) {
            stream.push_back(((value >> bit) & 1) != 0);
        }
    };
    put(bits, 5);
    for (LONG value : values) {
        put(static_cast<UINT>(value), bits);
    }
    std::string rect((stream.size() + 7) / 8, '\0');
    for (std::size_t i = 0; i < stream.size(); ++i) {
        if (stream[i]) {
            rect[i / 8] = static_cast<char>(rect[i / 8] | (0x80 >> (i % 8)));
        }
    }
    const std::string body = rect + std::string(8, '\x01');  // frame rate and count follow
    std::string header(signature, 3);
    header += '\x0A';
    const uint32_t length = static_cast<uint32_t>(8 + body.size());
    for (int i = 0; i < 4; ++i) {
        header += static_cast<char>(length >> (8 * i));
    }
    return header + body;
}

std::string Compressed(const std::string& movie) {
    uLongf room = compressBound(static_cast<uLong>(movie.size() - 8));
    std::string packed(room, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &room,
             reinterpret_cast<const Bytef*>(movie.data() + 8),
             static_cast<uLong>(movie.size() - 8));
    packed.resize(room);
    return "CWS" + movie.substr(3, 5) + packed;
}

class SwfHeaderReaderTest : public ::testing::Test {
protected:
    HRESULT Read(const std::string& bytes, RECT* frame) {
        ScratchFolder::Write(folder / "movie.swf", bytes);
        return ReadSwfFrameSize(CString(ScratchFolder::ModelPath(folder / "movie.swf")), frame);
    }
    ScratchFolder folder;
};

TEST_F(SwfHeaderReaderTest, FrameSizesInTwipsAndPixels) {
    struct Case {
        LONG right;
        LONG bottom;
        LONG width;
        LONG height;
    };
    for (const Case& test : std::vector<Case>{
             {11000, 8000, 550, 400}, {10990, 8000, 550, 400}, {10989, 8000, 549, 400}}) {
        const std::string movie = MovieHeader("FWS", 15, {0, test.right, 0, test.bottom});
        for (const std::string& bytes : {movie, Compressed(movie)}) {
            RECT frame{};
            ASSERT_EQ(Read(bytes, &frame), S_OK);
            EXPECT_EQ(frame.right, test.right);
            EXPECT_EQ(frame.bottom, test.bottom);
            EXPECT_EQ(SwfTwipsToPixels(frame.right), test.width);
            EXPECT_EQ(SwfTwipsToPixels(frame.bottom), test.height);
        }
    }
}

TEST_F(SwfHeaderReaderTest, ValuesAreSignedAndTheWidestFrameFits) {
    RECT frame{};
    ASSERT_EQ(Read(MovieHeader("FWS", 15, {-1, 16383, -16384, 0}), &frame), S_OK);
    EXPECT_EQ(frame.left, -1);
    EXPECT_EQ(frame.right, 16383);
    EXPECT_EQ(frame.top, -16384);
    ASSERT_EQ(Read(MovieHeader("FWS", 31, {0, 0x3FFFFFFF, 0, 1}), &frame), S_OK);
    EXPECT_EQ(frame.right, 0x3FFFFFFF);
    ASSERT_EQ(Read(MovieHeader("FWS", 0, {}), &frame), S_OK);
    EXPECT_EQ(frame.right, 0);
}

TEST_F(SwfHeaderReaderTest, WhatIsNoMovieFails) {
    RECT frame{};
    const std::string movie = MovieHeader("FWS", 15, {0, 11000, 0, 8000});
    EXPECT_EQ(Read(movie.substr(0, 8), &frame), E_FAIL);
    EXPECT_EQ(Read(movie.substr(0, 12), &frame), E_FAIL);
    EXPECT_EQ(Read("ZWS" + movie.substr(3), &frame), E_FAIL);
    EXPECT_EQ(Read("CWS" + movie.substr(3, 5) + "not zlib data", &frame), E_FAIL);
    // A length field below the header's own size, 2 GiB and more included (read as signed).
    for (const std::string& length : {std::string("\x07\0\0\0", 4), std::string("\0\0\0\x80", 4)}) {
        EXPECT_EQ(Read(movie.substr(0, 4) + length + movie.substr(8), &frame), E_FAIL);
        EXPECT_EQ(
            Read(Compressed(movie).substr(0, 4) + length + Compressed(movie).substr(8), &frame),
            E_FAIL);
    }
    EXPECT_EQ(ReadSwfFrameSize(CString(ScratchFolder::ModelPath(folder / "none.swf")), &frame),
              E_FAIL);
}

// A compressed movie whose length field claims 2 GiB and whose body runs on for megabytes is
// inflated only as far as its frame: the answer comes without reading or allocating the rest.
TEST_F(SwfHeaderReaderTest, ALargeCraftedCompressedMovieIsReadByItsHead) {
    std::string movie = MovieHeader("FWS", 15, {0, 11000, 0, 8000});
    movie += std::string(8 << 20, 'x');
    std::string packed = Compressed(movie);
    packed[4] = packed[5] = packed[6] = '\xFF';
    packed[7] = '\x7F';
    RECT frame{};
    ASSERT_EQ(Read(packed, &frame), S_OK);
    EXPECT_EQ(frame.right, 11000);
}

// A deflate bomb of 64 MiB of zeros behind the rectangle, and a plain movie of 64 MiB, are
// read by their heads.
TEST_F(SwfHeaderReaderTest, SixtyFourMebibyteMoviesAreReadByTheirHeads) {
    std::string movie = MovieHeader("FWS", 15, {0, 11000, 0, 8000});
    movie += std::string(64 << 20, '\0');
    RECT frame{};
    ASSERT_EQ(Read(movie, &frame), S_OK);
    EXPECT_EQ(frame.bottom, 8000);
    ASSERT_EQ(Read(Compressed(movie), &frame), S_OK);
    EXPECT_EQ(frame.right, 11000);
}

}  // namespace
