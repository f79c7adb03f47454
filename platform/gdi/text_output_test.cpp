#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "platform/base/hresult.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_test_canvas.h"
#include "platform/gdi/gdi_testing.h"

namespace {

constexpr std::uint32_t kTextGround = 0xFF203040;

// A font selected into a DC for the length of a test.
class SelectedFont {
public:
    SelectedFont(HDC dc, int height, int weight = FW_NORMAL, bool italic = false)
        : dc_(dc),
          font_(CreateFontW(height, 0, 0, 0, weight, italic, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                            u"Arial")),
          previous_(SelectObject(dc, font_)) {}
    ~SelectedFont() {
        SelectObject(dc_, previous_);
        DeleteObject(font_);
    }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_;
};

SIZE Extent(HDC dc, const std::u16string& text) {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size));
    return size;
}

RECT Measure(HDC dc, const std::u16string& text, UINT format, RECT rect = {0, 0, 0, 0}) {
    EXPECT_GT(DrawTextW(dc, text.c_str(), -1, &rect, format | DT_CALCRECT), 0);
    return rect;
}

// The pixels that differ from the ground colour.
std::vector<std::pair<int, int>> Inked(const TestCanvas& canvas) {
    std::vector<std::pair<int, int>> inked;
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            if (canvas.Pixel(x, y) != kTextGround) {
                inked.emplace_back(x, y);
            }
        }
    }
    return inked;
}

TEST(TextMetricsTest, HeightsFollowTheSignOfTheRequest) {
    TestCanvas canvas(4, 4);
    for (int height : {-8, -12, -16, -40}) {
        SCOPED_TRACE(height);
        SelectedFont font(canvas.Dc(), height);
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(canvas.Dc(), &tm));
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -height);  // the character height
        EXPECT_GT(tm.tmAveCharWidth, 0);
        EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
        EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    }
    for (int height : {10, 16, 20, 33}) {
        SCOPED_TRACE(height);
        SelectedFont font(canvas.Dc(), height);
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(canvas.Dc(), &tm));
        EXPECT_EQ(tm.tmHeight, height);  // the cell height
    }
    SelectedFont bold(canvas.Dc(), -12, FW_SEMIBOLD, true);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(canvas.Dc(), &tm));
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_NE(tm.tmItalic, 0);
    EXPECT_FALSE(GetTextMetricsW(canvas.Dc(), nullptr));
}

TEST(TextExtentTest, GrowsWithTheTextAndTheFont) {
    TestCanvas canvas(4, 4);
    int previousWidth = 0;
    int previousHeight = 0;
    for (int height : {-10, -14, -20}) {
        SelectedFont font(canvas.Dc(), height);
        const SIZE one = Extent(canvas.Dc(), u"W");
        const SIZE two = Extent(canvas.Dc(), u"WW");
        const SIZE word = Extent(canvas.Dc(), u"Wordy words");
        EXPECT_EQ(two.cx, 2 * one.cx);  // whole-pixel advances, no kerning
        EXPECT_GT(word.cx, two.cx);
        EXPECT_EQ(word.cy, one.cy);
        EXPECT_GT(word.cx, previousWidth);
        EXPECT_GT(word.cy, previousHeight);
        previousWidth = word.cx;
        previousHeight = word.cy;
        EXPECT_EQ(Extent(canvas.Dc(), u"").cx, 0);
    }
}

TEST(TextExtentTest, BoldIsWiderThanRegular) {
    TestCanvas canvas(4, 4);
    const std::u16string text = u"Version 1.2.3.4";
    int regular = 0;
    {
        SelectedFont font(canvas.Dc(), -16, FW_NORMAL);
        regular = Extent(canvas.Dc(), text).cx;
    }
    SelectedFont font(canvas.Dc(), -16, FW_BOLD);
    EXPECT_GT(Extent(canvas.Dc(), text).cx, regular);
}

TEST(TextExtentTest, RefusesBadArguments) {
    TestCanvas canvas(4, 4);
    SIZE size{};
    EXPECT_FALSE(GetTextExtentPoint32W(canvas.Dc(), u"abc", -1, &size));
    EXPECT_FALSE(GetTextExtentPoint32W(canvas.Dc(), nullptr, 2, &size));
    EXPECT_FALSE(GetTextExtentPoint32W(canvas.Dc(), u"abc", 3, nullptr));
    EXPECT_FALSE(GetTextExtentPoint32W(nullptr, u"abc", 3, &size));
    EXPECT_TRUE(GetTextExtentPoint32W(canvas.Dc(), nullptr, 0, &size));
}

TEST(DrawTextTest, CalcRectMeasuresAndDrawsNothing) {
    TestCanvas canvas(60, 30);
    canvas.FillPixels(kTextGround);
    SelectedFont font(canvas.Dc(), -12);
    TEXTMETRICW tm{};
    GetTextMetricsW(canvas.Dc(), &tm);
    const std::vector<BYTE> before = canvas.Snapshot();

    RECT rect{5, 7, 5, 7};
    const int height =
        DrawTextW(canvas.Dc(), u"Hello there", -1, &rect, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(height, tm.tmHeight);
    EXPECT_EQ(rect.left, 5);
    EXPECT_EQ(rect.top, 7);
    EXPECT_EQ(rect.right - rect.left, Extent(canvas.Dc(), u"Hello there").cx);
    EXPECT_EQ(rect.bottom - rect.top, tm.tmHeight);
    EXPECT_EQ(canvas.Snapshot(), before);

    // Longer text and bigger fonts give bigger rectangles.
    EXPECT_GT(Measure(canvas.Dc(), u"Hello there, world", 0).right, rect.right - rect.left);
    SelectedFont bigger(canvas.Dc(), -24);
    const RECT big = Measure(canvas.Dc(), u"Hello there", 0);
    EXPECT_GT(big.right, rect.right - rect.left);
    EXPECT_GT(big.bottom, rect.bottom - rect.top);

    // A display DC can measure too.
    HDC screen = GetDC(nullptr);
    EXPECT_GT(Measure(screen, u"Hi", 0).right, 0);
    ReleaseDC(nullptr, screen);
}

TEST(DrawTextTest, WordBreakStacksLinesWhereSingleLineDoesNot) {
    TestCanvas canvas(4, 4);
    SelectedFont font(canvas.Dc(), -12);
    TEXTMETRICW tm{};
    GetTextMetricsW(canvas.Dc(), &tm);
    const std::u16string text = u"one two three four";
    const RECT single = Measure(canvas.Dc(), text, DT_SINGLELINE, RECT{0, 0, 40, 0});
    const RECT wrapped = Measure(canvas.Dc(), text, DT_WORDBREAK, RECT{0, 0, 40, 0});
    const RECT lines = Measure(canvas.Dc(), u"one\ntwo\r\nthree", 0);
    EXPECT_EQ(single.bottom, tm.tmHeight);
    EXPECT_EQ(wrapped.bottom % tm.tmHeight, 0);
    EXPECT_GE(wrapped.bottom / tm.tmHeight, 3);
    EXPECT_LT(wrapped.right, single.right);
    EXPECT_EQ(lines.bottom, 3 * tm.tmHeight);
    EXPECT_EQ(lines.right, Extent(canvas.Dc(), u"three").cx);
}

TEST(DrawTextTest, InkStaysInsideTheRectangleInTheTextColour) {
    TestCanvas canvas(80, 40);
    canvas.FillPixels(kTextGround);
    SelectedFont font(canvas.Dc(), -20);
    SetBkMode(canvas.Dc(), TRANSPARENT);
    SetTextColor(canvas.Dc(), RGB(0xFF, 0x80, 0x01));
    RECT rect{10, 5, 50, 25};  // narrower than the text: clipped
    EXPECT_GT(DrawTextW(canvas.Dc(), u"Wide text here", -1, &rect, DT_SINGLELINE), 0);
    const auto inked = Inked(canvas);
    EXPECT_GT(inked.size(), 30u);
    for (const auto& [x, y] : inked) {
        ASSERT_TRUE(x >= 10 && x < 50 && y >= 5 && y < 25) << x << "," << y;
        ASSERT_EQ(canvas.Pixel(x, y), 0x00FF8001u);  // alpha byte 0, as the platform writes
    }

    // Without clipping the same call inks beyond the rectangle.
    canvas.FillPixels(kTextGround);
    DrawTextW(canvas.Dc(), u"Wide text here", -1, &rect, DT_SINGLELINE | DT_NOCLIP);
    bool outside = false;
    for (const auto& [x, y] : Inked(canvas)) {
        outside = outside || x >= 50;
    }
    EXPECT_TRUE(outside);
}

TEST(DrawTextTest, GlyphsOnAGreyBitmapAreZeroWithDefaultColours) {
    // The way text masks are made: an 8-bit grey DIB filled with 128, black text drawn with the
    // DC's default colours, then only pixels that are exactly 0 are used.
    TestCanvas canvas(140, 24, 8, false, TestCanvas::GreyPalette());
    canvas.FillBytes(128);
    SelectedFont font(canvas.Dc(), -16, FW_BOLD);
    RECT rect{0, 0, 0, 0};
    ASSERT_GT(DrawTextW(canvas.Dc(), u"Version 1.0", -1, &rect, DT_CALCRECT), 0);
    ASSERT_LE(rect.right, 140);
    ASSERT_LE(rect.bottom, 24);
    ASSERT_GT(DrawTextW(canvas.Dc(), u"Version 1.0", -1, &rect, 0), 0);
    std::set<int> values;
    int glyphPixels = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 140; ++x) {
            values.insert(canvas.Index(x, y));
            glyphPixels += canvas.Index(x, y) == 0 ? 1 : 0;
            if (x >= rect.right || y >= rect.bottom) {
                ASSERT_EQ(canvas.Index(x, y), 128) << x << "," << y;
            }
        }
    }
    EXPECT_GT(glyphPixels, 40);
    // Unsmoothed: only the ink, the opaque white background and the untouched ground.
    EXPECT_EQ(values, (std::set<int>{0, 128, 255}));
}

TEST(DrawTextTest, PrefixesChangeWhatIsDrawn) {
    TestCanvas canvas(4, 4);
    SelectedFont font(canvas.Dc(), -14);
    const int withPrefix = Measure(canvas.Dc(), u"&Open", DT_SINGLELINE).right;
    const int without = Measure(canvas.Dc(), u"&Open", DT_SINGLELINE | DT_NOPREFIX).right;
    EXPECT_EQ(withPrefix, Extent(canvas.Dc(), u"Open").cx);
    EXPECT_EQ(without, Extent(canvas.Dc(), u"&Open").cx);
    EXPECT_EQ(Measure(canvas.Dc(), u"a&&b", DT_SINGLELINE).right,
              Measure(canvas.Dc(), u"a&b", DT_SINGLELINE | DT_NOPREFIX).right);
}

TEST(DrawTextTest, ItalicDrawsDifferentlyAtTheSameAdvance) {
    TestCanvas upright(60, 24);
    TestCanvas slanted(60, 24);
    for (TestCanvas* canvas : {&upright, &slanted}) {
        canvas->FillPixels(kTextGround);
    }
    SelectedFont a(upright.Dc(), -18);
    SelectedFont b(slanted.Dc(), -18, FW_NORMAL, true);
    EXPECT_EQ(Extent(upright.Dc(), u"IIII").cx, Extent(slanted.Dc(), u"IIII").cx);
    TextOutW(upright.Dc(), 2, 2, u"IIII", 4);
    TextOutW(slanted.Dc(), 2, 2, u"IIII", 4);
    EXPECT_NE(Inked(upright), Inked(slanted));
}

// The pixels of a line of text drawn at one size into a fresh canvas.
std::vector<BYTE> DrawnText(int height) {
    TestCanvas canvas(160, 40);
    canvas.FillPixels(kTextGround);
    SelectedFont font(canvas.Dc(), height, height % 2 == 0 ? FW_BOLD : FW_NORMAL);
    RECT rect{0, 0, 160, 40};
    DrawTextW(canvas.Dc(), u"Threads share fonts", -1, &rect, DT_WORDBREAK);
    return canvas.Snapshot();
}

TEST(DrawTextTest, ThreadsDrawTheSameTextAsOneThreadDoes) {
    const int heights[] = {-11, -14, -17, -20};
    std::vector<std::vector<BYTE>> expected;
    for (int height : heights) {
        expected.push_back(DrawnText(height));
    }
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                const int which = (t + round) % 4;
                if (DrawnText(heights[which]) != expected[which]) {
                    ++mismatches;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(DrawTextTest, RefusesBadArguments) {
    TestCanvas canvas(10, 10);
    RECT rect{0, 0, 10, 10};
    EXPECT_EQ(DrawTextW(canvas.Dc(), u"x", 1, nullptr, 0), 0);
    EXPECT_EQ(DrawTextW(canvas.Dc(), nullptr, 1, &rect, 0), 0);
    EXPECT_EQ(DrawTextW(canvas.Dc(), u"x", -2, &rect, 0), 0);
    DRAWTEXTPARAMS params{};
    EXPECT_EQ(DrawTextExW(canvas.Dc(), u"x", 1, &rect, 0, &params), 0);  // cbSize unset
    EXPECT_EQ(DrawTextW(nullptr, u"x", 1, &rect, DT_CALCRECT), 0);
}

// Exact placement, with fixed-advance text: 8 pixels a character, lines 16 high, each
// character a box 7 wide from the line's top to its baseline (12 rows).
class FixedTextTest : public ::testing::Test {
protected:
    gdi_testing::ScopedFixedTextMetrics fixed_{{8, 12, 4}};
    TestCanvas canvas_{100, 60};

    void SetUp() override {
        canvas_.FillPixels(kTextGround);
        SetBkMode(canvas_.Dc(), TRANSPARENT);
    }

    // The box of inked pixels, or an empty rectangle.
    RECT InkBounds() const {
        RECT bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (const auto& [x, y] : Inked(canvas_)) {
            bounds.left = std::min<LONG>(bounds.left, x);
            bounds.top = std::min<LONG>(bounds.top, y);
            bounds.right = std::max<LONG>(bounds.right, x + 1);
            bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
        }
        return bounds.left == INT_MAX ? RECT{0, 0, 0, 0} : bounds;
    }
};

TEST_F(FixedTextTest, AlignmentPlacesTheLine) {
    struct Case {
        UINT format;
        RECT ink;
        int result;
    };
    // "abc" is 24 wide (ink 23) and 16 high (ink 12), drawn in (10, 10, 90, 50).
    const Case cases[] = {
        {DT_SINGLELINE, {10, 10, 33, 22}, 16},
        {DT_SINGLELINE | DT_CENTER, {38, 10, 61, 22}, 16},
        {DT_SINGLELINE | DT_RIGHT, {66, 10, 89, 22}, 16},
        {DT_SINGLELINE | DT_VCENTER, {10, 22, 33, 34}, 28},
        {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, {66, 34, 89, 46}, 40},
        {DT_VCENTER, {10, 10, 33, 22}, 16},  // vertical placement needs a single line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        canvas_.FillPixels(kTextGround);
        RECT rect{10, 10, 90, 50};
        EXPECT_EQ(DrawTextW(canvas_.Dc(), u"abc", 3, &rect, c.format), c.result);
        const RECT ink = InkBounds();
        EXPECT_EQ(ink.left, c.ink.left);
        EXPECT_EQ(ink.top, c.ink.top);
        EXPECT_EQ(ink.right, c.ink.right);
        EXPECT_EQ(ink.bottom, c.ink.bottom);
    }
}

TEST_F(FixedTextTest, CalcRectBoundsWrappedText) {
    RECT rect{3, 4, 3 + 39, 4};  // "aa bb" would need 40
    EXPECT_EQ(DrawTextW(canvas_.Dc(), u"aa bb ccccccc", -1, &rect, DT_CALCRECT | DT_WORDBREAK), 48);
    EXPECT_EQ(rect.right, 3 + 56);  // the long word widens the rectangle
    EXPECT_EQ(rect.bottom, 4 + 48);
    EXPECT_TRUE(Inked(canvas_).empty());
}

TEST_F(FixedTextTest, PrefixUnderlinesBelowTheBaseline) {
    RECT rect{0, 0, 100, 20};
    DrawTextW(canvas_.Dc(), u"a&bc", -1, &rect, DT_SINGLELINE);
    // Baseline at row 12; the underline is the row below it, under "b" only (x 8 to 15).
    for (int x = 0; x < 30; ++x) {
        EXPECT_EQ(canvas_.Pixel(x, 13) != kTextGround, x >= 8 && x < 16) << x;
    }
    canvas_.FillPixels(kTextGround);
    DrawTextW(canvas_.Dc(), u"a&bc", -1, &rect, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(InkBounds().right, 31);  // four boxes
    EXPECT_EQ(InkBounds().bottom, 12);
}

TEST_F(FixedTextTest, EndEllipsisShortensWhatIsDrawn) {
    RECT rect{0, 0, 40, 16};
    DrawTextW(canvas_.Dc(), u"abcdefghij", -1, &rect, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    // "ab..." fills exactly 40 pixels; the last dot's box ends at 39.
    EXPECT_EQ(InkBounds().right, 39);
}

TEST_F(FixedTextTest, OpaqueModeFillsTheLineBox) {
    SetBkMode(canvas_.Dc(), OPAQUE);
    SetBkColor(canvas_.Dc(), RGB(0, 0, 0xFF));
    SetTextColor(canvas_.Dc(), RGB(0xFF, 0, 0));
    RECT rect{0, 0, 100, 60};
    DrawTextW(canvas_.Dc(), u"a b", -1, &rect, 0);
    EXPECT_EQ(canvas_.Pixel(0, 0), 0x00FF0000u);    // box of "a"
    EXPECT_EQ(canvas_.Pixel(7, 0), 0x000000FFu);    // the gap after the box
    EXPECT_EQ(canvas_.Pixel(9, 14), 0x000000FFu);   // the blank, below the baseline
    EXPECT_EQ(canvas_.Pixel(23, 15), 0x000000FFu);  // the end of the line box
    EXPECT_EQ(canvas_.Pixel(24, 0), kTextGround);
    EXPECT_EQ(canvas_.Pixel(0, 16), kTextGround);
}

TEST_F(FixedTextTest, ExtentExReportsFitAndPartialExtents) {
    int fit = -1;
    int dx[6] = {};
    SIZE size{};
    ASSERT_TRUE(GetTextExtentExPointW(canvas_.Dc(), u"abcdef", 6, 20, &fit, dx, &size));
    EXPECT_EQ(fit, 2);
    EXPECT_EQ(std::vector<int>(dx, dx + 6), (std::vector<int>{8, 16, 24, 32, 40, 48}));
    EXPECT_EQ(size.cx, 48);
    EXPECT_EQ(size.cy, 16);
    ASSERT_TRUE(GetTextExtentExPointW(canvas_.Dc(), u"abcdef", 6, 48, &fit, nullptr, &size));
    EXPECT_EQ(fit, 6);
    ASSERT_TRUE(GetTextExtentExPointW(canvas_.Dc(), u"ab", 2, -1, &fit, nullptr, &size));
    EXPECT_EQ(fit, 0);
}

TEST_F(FixedTextTest, ExtTextOutTakesAdvancesClipsAndFills) {
    SetBkColor(canvas_.Dc(), RGB(0, 0xFF, 0));
    const int dx[] = {20, 20, 20};
    const RECT box{0, 0, 45, 30};
    ASSERT_TRUE(ExtTextOutW(canvas_.Dc(), 0, 2, ETO_OPAQUE | ETO_CLIPPED, &box, u"abc", 3, dx));
    EXPECT_EQ(canvas_.Pixel(44, 29), 0x0000FF00u);  // the opaque box
    EXPECT_EQ(canvas_.Pixel(45, 2), kTextGround);
    EXPECT_EQ(canvas_.Pixel(20, 2), 0x00000000u);  // "b" at 20, in the default black
    EXPECT_EQ(canvas_.Pixel(40, 2), 0x00000000u);  // "c" at 40, clipped at 45
    EXPECT_EQ(canvas_.Pixel(10, 2), 0x0000FF00u);
    EXPECT_EQ(InkBounds().right, 45);

    canvas_.FillPixels(kTextGround);
    ASSERT_TRUE(TextOutW(canvas_.Dc(), -4, 50, u"ab", 2));  // off the left and bottom edges
    EXPECT_EQ(InkBounds().left, 0);
    EXPECT_EQ(InkBounds().right, 11);
    EXPECT_EQ(InkBounds().bottom, 60);
}

TEST_F(FixedTextTest, TabsExpandWithTheParamsTabLength) {
    DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), 2, 4, 0, 0};
    RECT rect{0, 0, 0, 0};
    // Tab stops every 2 average widths (16 pixels), after a left margin of 4.
    DrawTextExW(canvas_.Dc(), u"a\tb", -1, &rect, DT_CALCRECT | DT_EXPANDTABS, &params);
    EXPECT_EQ(rect.right, 4 + 16 + 8);
    EXPECT_EQ(params.uiLengthDrawn, 3u);
}

}  // namespace
