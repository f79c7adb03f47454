#include <gtest/gtest.h>

#include <string>

#include "common/imaging/image_drawing.h"
#include "common/imaging/image_test_support.h"
#include "platform/gdi/gdi_testing.h"

namespace {

constexpr COLORREF kGround = RGB(10, 20, 30);
constexpr COLORREF kText = RGB(250, 240, 230);
constexpr COLORREF kOutline = RGB(1, 2, 3);
constexpr COLORREF kNoOutline = 0xFFFFFFFF;

class ImageTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                             NONANTIALIASED_QUALITY, 0, u"Sans");
        ASSERT_NE(m_font, nullptr);
        m_objectsBefore = gdi_testing::LiveGdiObjectCount();
    }
    void TearDown() override {
        // Every DC and bitmap DrawText made is gone again.
        EXPECT_EQ(gdi_testing::LiveGdiObjectCount(), m_objectsBefore);
        DeleteObject(m_font);
    }

    // A 32-bit view filled with kGround, with 0x55 in every fourth byte.
    static void MakeCanvas(CImageDrawing& view, LONG width, LONG height) {
        AttachOwned(view, width, height, 32);
        for (LONG y = 0; y < height; ++y) {
            for (LONG x = 0; x < width; ++x) {
                BYTE* p = PixelAt(view, x, y, 4);
                p[0] = GetBValue(kGround);
                p[1] = GetGValue(kGround);
                p[2] = GetRValue(kGround);
                p[3] = 0x55;
            }
        }
    }

    // The view as text: 'T' text colour, 'o' outline colour, '.' untouched ground.
    static std::string Picture(const CImageDrawing& view) {
        std::string text;
        for (LONG y = 0; y < view.GetHeader().biHeight; ++y) {
            for (LONG x = 0; x < view.GetHeader().biWidth; ++x) {
                const COLORREF c = ColorAt(view, x, y);
                text += c == kText ? 'T' : c == kOutline ? 'o' : c == kGround ? '.' : '?';
            }
            text += '\n';
        }
        return text;
    }

    RECT Measure(const char16_t* text) {
        CImageDrawing view;
        RECT rect = {-1, -1, -1, -1};
        view.DrawText(text, 0, 0, kText, m_font, DT_SINGLELINE | DT_CALCRECT, &rect, kNoOutline);
        return rect;
    }

    HFONT m_font = nullptr;
    std::size_t m_objectsBefore = 0;
};

TEST_F(ImageTextTest, CalcRectOnlyMeasures) {
    CImageDrawing view;
    MakeCanvas(view, 64, 32);
    const std::string before = Picture(view);
    RECT rect = {-1, -1, -1, -1};
    view.DrawText(u"Hello", 3, 4, kText, m_font, DT_CALCRECT, &rect, kOutline);
    EXPECT_EQ(Picture(view), before);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_GT(rect.right, 0);
    EXPECT_GT(rect.bottom, 0);

    const RECT shorter = Measure(u"Hi");
    const RECT longer = Measure(u"Hi there, wider");
    EXPECT_LT(shorter.right, longer.right);
    EXPECT_EQ(shorter.bottom, longer.bottom);
}

// Glyph pixels are painted in the text colour only, inside the measured box at (x, y); the
// rest of the box (the ground of the glyph bitmap) is left as it was.
TEST_F(ImageTextTest, TextIsPaintedOnlyOnGlyphPixelsInsideItsBox) {
    const RECT box = Measure(u"Wg");
    CImageDrawing view;
    MakeCanvas(view, 48, 40);
    view.DrawText(u"Wg", 7, 5, kText, m_font, DT_SINGLELINE, nullptr, kNoOutline);
    int painted = 0;
    for (LONG y = 0; y < 40; ++y) {
        for (LONG x = 0; x < 48; ++x) {
            const COLORREF c = ColorAt(view, x, y);
            ASSERT_TRUE(c == kText || c == kGround) << x << "," << y;
            if (c == kText) {
                ++painted;
                EXPECT_GE(x, 7);
                EXPECT_LT(x, 7 + box.right);
                EXPECT_GE(y, 5);
                EXPECT_LT(y, 5 + box.bottom);
            }
            EXPECT_EQ(PixelAt(view, x, y, 4)[3], 0x55) << "the fourth byte stays";
        }
    }
    EXPECT_GT(painted, 10);
    EXPECT_LT(painted, box.right * box.bottom);
}

// Fixed-advance boxes make the glyph shape exact: 'A' is a 3 x 4 box at the top of a 3 + 2
// pixel line, so the rows come out in the right order (not upside down) and the outline is
// the box shifted one pixel in each of four directions.
TEST_F(ImageTextTest, OutlineSurroundsTheGlyphAndRowsKeepTheirOrder) {
    const gdi_testing::ScopedFixedTextMetrics fixed({4, 4, 2});
    CImageDrawing view;
    MakeCanvas(view, 7, 8);
    view.DrawText(u"A", 2, 1, kText, m_font, DT_SINGLELINE, nullptr, kOutline);
    EXPECT_EQ(Picture(view),
              "..ooo..\n"
              ".oTTTo.\n"
              ".oTTTo.\n"
              ".oTTTo.\n"
              ".oTTTo.\n"
              "..ooo..\n"
              ".......\n"
              ".......\n");

    CImageDrawing plain;
    MakeCanvas(plain, 7, 8);
    plain.DrawText(u"A", 2, 1, kText, m_font, DT_SINGLELINE, nullptr, kNoOutline);
    EXPECT_EQ(Picture(plain),
              ".......\n"
              "..TTT..\n"
              "..TTT..\n"
              "..TTT..\n"
              "..TTT..\n"
              ".......\n"
              ".......\n"
              ".......\n");
}

TEST_F(ImageTextTest, TextPartlyOutsideTheViewIsClipped) {
    const gdi_testing::ScopedFixedTextMetrics fixed({4, 4, 2});
    CImageDrawing view;
    MakeCanvas(view, 4, 3);
    view.DrawText(u"AB", -2, -2, kText, m_font, DT_SINGLELINE, nullptr, kNoOutline);
    EXPECT_EQ(Picture(view),
              "T.TT\n"
              "T.TT\n"
              "....\n");
}

TEST_F(ImageTextTest, NothingHappensWithoutTextOrFont) {
    CImageDrawing view;
    MakeCanvas(view, 16, 16);
    const std::string before = Picture(view);
    RECT rect = {-1, -1, -1, -1};
    view.DrawText(nullptr, 0, 0, kText, m_font, DT_CALCRECT, &rect, kNoOutline);
    view.DrawText(u"", 0, 0, kText, m_font, DT_CALCRECT, &rect, kNoOutline);
    view.DrawText(u"x", 0, 0, kText, nullptr, DT_CALCRECT, &rect, kNoOutline);
    view.DrawText(u"x", 0, 0, kText, nullptr, 0, nullptr, kNoOutline);
    EXPECT_EQ(rect.left, -1);
    EXPECT_EQ(rect.right, -1);
    EXPECT_EQ(Picture(view), before);
}

}  // namespace
