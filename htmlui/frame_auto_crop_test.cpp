#include "htmlui/frame_auto_crop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/bitmap_layout.h"

namespace {

struct Colour {
    BYTE blue, green, red;
};

// A bottom-up frame of `width` × `height` pixels of `bits` depth, every pixel `fill`.
class TestFrame {
public:
    TestFrame(LONG width, LONG height, WORD bits, Colour fill)
        : m_height(height), m_bytesPerPixel(bits / 8) {
        m_stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = bits;
        header.biSizeImage = static_cast<DWORD>(m_stride * static_cast<std::size_t>(height));
        m_bytes.resize(sizeof header + header.biSizeImage);
        std::memcpy(m_bytes.data(), &header, sizeof header);
        for (LONG row = 0; row < height; ++row) {
            for (LONG column = 0; column < width; ++column) {
                Set(column, row, fill);
            }
        }
    }
    // Row 0 is the top of the picture.
    void Set(LONG column, LONG row, Colour colour) {
        BYTE* pixel = m_bytes.data() + sizeof(BITMAPINFOHEADER) +
                      static_cast<std::size_t>(m_height - 1 - row) * m_stride +
                      static_cast<std::size_t>(column) * m_bytesPerPixel;
        pixel[0] = colour.blue;
        pixel[1] = colour.green;
        pixel[2] = colour.red;
    }
    void Fill(LONG left, LONG top, LONG right, LONG bottom, Colour colour) {
        for (LONG row = top; row < bottom; ++row) {
            for (LONG column = left; column < right; ++column) {
                Set(column, row, colour);
            }
        }
    }
    std::vector<BYTE>& bytes() { return m_bytes; }

private:
    LONG m_height;
    int m_bytesPerPixel;
    std::size_t m_stride = 0;
    std::vector<BYTE> m_bytes;
};

constexpr Colour kBlack{0, 0, 0};
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kDarkGrey{8, 8, 8};

std::vector<LONG> Edges(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

TEST(FrameAutoCrop, CutsUniformBordersOnEverySide) {
    for (const WORD bits : {WORD{24}, WORD{32}}) {
        TestFrame frame(10, 8, bits, kBlack);
        frame.Fill(2, 1, 7, 5, kWhite);
        RECT crop{};
        ASSERT_EQ(ComputeFrameAutoCrop(frame.bytes(), 0, &crop), S_OK) << bits;
        EXPECT_EQ(Edges(crop), (std::vector<LONG>{2, 1, 7, 5})) << bits;
    }
}

TEST(FrameAutoCrop, EdgesFollowTheTolerance) {
    struct Case {
        int tolerance;
        std::vector<LONG> edges;
    };
    // A black border two pixels wide, then a dark grey ring one pixel wide, around white.
    TestFrame frame(12, 12, 24, kWhite);
    frame.Fill(0, 0, 12, 12, kBlack);
    frame.Fill(2, 2, 10, 10, kDarkGrey);
    frame.Fill(3, 3, 9, 9, kWhite);
    const std::vector<Case> cases = {
        {0, {2, 2, 10, 10}},
        {7, {2, 2, 10, 10}},
        {8, {3, 3, 9, 9}},
        // Every picture is uniform at the widest tolerance.
        {255, {12, 12, 12, 12}},
    };
    for (const Case& test : cases) {
        RECT crop{};
        ASSERT_EQ(ComputeFrameAutoCrop(frame.bytes(), test.tolerance, &crop), S_OK);
        EXPECT_EQ(Edges(crop), test.edges) << test.tolerance;
    }
}

TEST(FrameAutoCrop, AUniformPictureCropsToNothing) {
    TestFrame frame(5, 3, 32, Colour{10, 20, 30});
    RECT crop{};
    ASSERT_EQ(ComputeFrameAutoCrop(frame.bytes(), 0, &crop), S_OK);
    EXPECT_EQ(crop.left, crop.right);
    EXPECT_EQ(crop.top, crop.bottom);
}

// The span of a side grows with each line cut: a slow gradient is cut only while its whole run
// stays within the tolerance.
TEST(FrameAutoCrop, LinesAlreadyCutCountTowardsTheSpan) {
    TestFrame frame(6, 1, 24, kWhite);
    for (LONG column = 0; column < 6; ++column) {
        frame.Set(column, 0, Colour{static_cast<BYTE>(column * 3), 0, 0});
    }
    RECT crop{};
    ASSERT_EQ(ComputeFrameAutoCrop(frame.bytes(), 6, &crop), S_OK);
    // Columns 0 to 2 span 0..6; column 3 would make it 9.
    EXPECT_EQ(crop.left, 3);
}

TEST(FrameAutoCrop, TheLeftEdgeStaysWhenTheFirstColumnIsNotUniform) {
    TestFrame frame(4, 4, 24, kBlack);
    frame.Set(0, 1, Colour{1, 0, 0});
    RECT crop{};
    ASSERT_EQ(ComputeFrameAutoCrop(frame.bytes(), 0, &crop), S_OK);
    EXPECT_EQ(crop.left, 0);
}

TEST(FrameAutoCrop, FramesShorterThanTheirHeaderSaysAreRefused) {
    RECT crop{1, 2, 3, 4};
    std::vector<BYTE> tooShortForAHeader(39, 0);
    EXPECT_EQ(ComputeFrameAutoCrop(tooShortForAHeader, 0, &crop), E_FAIL);

    TestFrame frame(4, 4, 24, kBlack);
    std::vector<BYTE> cut = frame.bytes();
    cut.pop_back();
    EXPECT_EQ(ComputeFrameAutoCrop(cut, 0, &crop), E_FAIL);

    // A header that claims a huge picture over a few bytes of pixels reads nothing beyond them.
    std::vector<BYTE> lying = frame.bytes();
    BITMAPINFOHEADER header;
    std::memcpy(&header, lying.data(), sizeof header);
    header.biWidth = 0x7FFFFFFF;
    header.biHeight = 0x7FFFFFFF;
    header.biSizeImage = 16;
    std::memcpy(lying.data(), &header, sizeof header);
    EXPECT_EQ(ComputeFrameAutoCrop(lying, 0, &crop), E_FAIL);
    EXPECT_EQ(Edges(crop), (std::vector<LONG>{1, 2, 3, 4}));
}

// A large picture crops in one pass over its border lines, not in work that grows with each cut.
TEST(FrameAutoCrop, ALargeFrameWithWideBordersCrops) {
    TestFrame frame(1920, 1080, 32, kBlack);
    frame.Fill(600, 300, 1300, 800, kWhite);
    RECT crop{};
    ASSERT_EQ(ComputeFrameAutoCrop(frame.bytes(), 0, &crop), S_OK);
    EXPECT_EQ(Edges(crop), (std::vector<LONG>{600, 300, 1300, 800}));
}

}  // namespace
