// How skinned buttons look, read from their window surfaces after a user's pointer made them
// hot, pressed them, or the owner checked or disabled them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dialogs/button_skin.h"
#include "dialogs/dialogs_test_support.h"
#include "platform/controls/icons.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_testing.h"
#include "platform/mfc/mfc_test_support.h"
#include "platform/text/convert.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/ui_testing.h"

namespace {

using dialogs_testing::RecordingParent;
using dialogs_testing::Shown;
using haldor::mfc::testing::MfcTest;
using haldor::ui::testing::InjectPointer;
using haldor::ui::testing::PointerAction;

constexpr int kWidth = 40;
constexpr int kHeight = 20;

// A face, frame and text colour of its own for every set, so a pixel tells which set was used.
ButtonColours Set(int index) {
    const BYTE base = static_cast<BYTE>(0x10 * (index + 1));
    return ButtonColours{RGB(base, 0x80, 0x01), RGB(base, 0x40, 0x02), RGB(base, 0xC0, 0x03)};
}

class ButtonSkinDrawTest : public MfcTest {
protected:
    void SetUp() override {
        MfcTest::SetUp();
        ASSERT_TRUE(parent.Make());
    }
    void Make(DWORD style, const WCHAR* caption = u"") {
        ASSERT_TRUE(button.Create(caption, WS_CHILD | WS_VISIBLE | style,
                                  RECT{20, 30, 20 + kWidth, 30 + kHeight}, &parent, 1000));
        for (int k = 0; k < CButtonSkin::kColourSetCount; ++k) {
            button.m_colours[k] = Set(k);
        }
        button.m_roundCorners = 0;
        button.Invalidate(TRUE);
    }
    // The button's point (x, y) on the screen.
    POINT OnScreen(int x, int y) const {
        POINT point{x, y};
        button.ClientToScreen(&point);
        return point;
    }

    RecordingParent parent;
    CButtonSkin button;
};

// The face is the middle of the button, the shadow its bottom-right strip.
TEST_F(ButtonSkinDrawTest, EachStateShowsItsColourSet) {
    Make(BS_PUSHBUTTON);
    const int centreX = kWidth / 2;
    const int centreY = kHeight / 2;
    {
        const Shown normal(button.m_hWnd);
        EXPECT_EQ(normal.At(centreX, centreY), Set(0).m_face);
        EXPECT_EQ(normal.At(kWidth - 1, centreY), Set(0).m_frame);  // the drop shadow
        EXPECT_EQ(normal.At(kWidth - 3, centreY), Set(0).m_face);
    }
    // The pointer over the button makes it hot.
    InjectPointer(PointerAction::kMove, OnScreen(5, 5));
    EXPECT_EQ(Shown(button.m_hWnd).At(centreX, centreY), Set(1).m_face);
    // Pressed while hot: the face moves onto the shadow.
    InjectPointer(PointerAction::kLeftDown, OnScreen(5, 5));
    {
        const Shown pressed(button.m_hWnd);
        EXPECT_EQ(pressed.At(kWidth - 1, centreY), Set(1).m_face);
        EXPECT_EQ(pressed.At(kWidth - 1, kHeight - 1), Set(1).m_face);
    }
    InjectPointer(PointerAction::kLeftUp, OnScreen(5, 5));
    InjectPointer(PointerAction::kMove, OnScreen(300, 200));
    EXPECT_EQ(Shown(button.m_hWnd).At(centreX, centreY), Set(0).m_face);

    button.SetCheckState(1, TRUE);
    EXPECT_EQ(Shown(button.m_hWnd).At(centreX, centreY), Set(2).m_face);
    button.SetCheckState(3, TRUE);  // the alternate bit wins
    EXPECT_EQ(Shown(button.m_hWnd).At(centreX, centreY), Set(5).m_face);
    InjectPointer(PointerAction::kMove, OnScreen(5, 5));
    EXPECT_EQ(Shown(button.m_hWnd).At(centreX, centreY), Set(6).m_face);
    InjectPointer(PointerAction::kMove, OnScreen(300, 200));
    button.SetCheckState(1, TRUE);
    button.EnableWindow(FALSE);
    EXPECT_EQ(Shown(button.m_hWnd).At(centreX, centreY), Set(4).m_face);
}

TEST_F(ButtonSkinDrawTest, AFlatButtonIsOutlinedInItsFrameColourAndHasNoShadow) {
    Make(BS_PUSHBUTTON | BS_FLAT);
    const Shown shown(button.m_hWnd);
    EXPECT_EQ(shown.At(0, kHeight / 2), Set(0).m_frame);
    EXPECT_EQ(shown.At(kWidth - 1, kHeight / 2), Set(0).m_frame);
    EXPECT_EQ(shown.At(kWidth - 2, kHeight / 2), Set(0).m_face);
    EXPECT_EQ(shown.At(kWidth / 2, kHeight - 1), Set(0).m_frame);
}

TEST_F(ButtonSkinDrawTest, RoundCornersLeaveTheCornerPixelsAlone) {
    Make(BS_PUSHBUTTON | BS_FLAT);
    button.m_roundCorners = 1;
    button.Invalidate(TRUE);
    const Shown shown(button.m_hWnd);
    EXPECT_NE(shown.At(0, 0), Set(0).m_frame);
    EXPECT_EQ(shown.At(1, 0), Set(0).m_frame);
    EXPECT_EQ(shown.At(0, 1), Set(0).m_frame);
}

// The caption's pixels are in the set's text colour; a disabled caption without a disabled set
// is embossed in the system colours instead.
TEST_F(ButtonSkinDrawTest, TheCaptionTakesTheSetsTextColourOrIsEmbossedWhenDisabled) {
    Make(BS_PUSHBUTTON | BS_FLAT, u"Mix");
    EXPECT_GT(Shown(button.m_hWnd).Count(Set(0).m_text, 0, 0, kWidth, kHeight), 0);

    button.m_colours[CButtonSkin::kDisabled] = ButtonColours{0x101010, 0x202020, 0};
    button.EnableWindow(FALSE);
    const Shown disabled(button.m_hWnd);
    EXPECT_EQ(disabled.Count(Set(0).m_text, 0, 0, kWidth, kHeight), 0);
    EXPECT_EQ(disabled.At(kWidth / 2, 2), Set(0).m_face);  // the enabled sets still draw
    EXPECT_GT(disabled.Count(GetSysColor(COLOR_BTNSHADOW), 0, 0, kWidth, kHeight), 0);
    EXPECT_GT(disabled.Count(GetSysColor(COLOR_BTNHIGHLIGHT), 0, 0, kWidth, kHeight), 0);
}

// An icon of one colour per state, 8 x 8, drawn in the middle of the face.
class ButtonSkinIconTest : public ButtonSkinDrawTest {
protected:
    void TearDown() override {
        for (HICON icon : icons_) {
            DestroyIcon(icon);
        }
        ButtonSkinDrawTest::TearDown();
    }
    HICON Icon(COLORREF colour) {
        BITMAPINFO header{};
        header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        header.bmiHeader.biWidth = 8;
        header.bmiHeader.biHeight = -8;
        header.bmiHeader.biPlanes = 1;
        header.bmiHeader.biBitCount = 32;
        header.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
        const std::uint32_t pixel =
            0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
        std::fill_n(static_cast<std::uint32_t*>(bits), 64, pixel);
        ICONINFO info{TRUE, 0, 0, nullptr, bitmap};
        HICON icon = CreateIconIndirect(&info);
        DeleteObject(bitmap);
        icons_.push_back(icon);
        return icon;
    }
    COLORREF IconPixel() const {
        // Raised: the inner rectangle is 38 x 18, so the icon starts at (15, 5).
        return Shown(button.m_hWnd).At(16, 6);
    }

private:
    std::vector<HICON> icons_;
};

TEST_F(ButtonSkinIconTest, TheStateChoosesTheIconAndNoNormalIconMeansNone) {
    constexpr COLORREF kNormalIcon = RGB(0xFF, 0, 0);
    constexpr COLORREF kCheckedIcon = RGB(0, 0xFF, 0);
    constexpr COLORREF kAlternateIcon = RGB(0, 0, 0xFF);
    constexpr COLORREF kDisabledIcon = RGB(0xFF, 0xFF, 0);
    Make(BS_PUSHBUTTON);
    button.SetCheckedIcon(Icon(kCheckedIcon));
    EXPECT_EQ(IconPixel(), Set(0).m_face);  // no IconNormal: no icon at all
    button.SetCheckState(1, TRUE);
    EXPECT_EQ(IconPixel(), Set(2).m_face);

    struct Case {
        int checkState;
        bool disabled;
        bool disabledIcon;
        COLORREF expected;
    };
    const Case cases[] = {
        {0, false, false, kNormalIcon},
        {1, false, false, kCheckedIcon},
        {3, false, false, kAlternateIcon},
        {1, true, true, kDisabledIcon},
        {1, true, false, GetSysColor(COLOR_BTNSHADOW)},  // the checked icon, embossed
    };
    button.SetIcon(Icon(kNormalIcon));
    button.m_iconAlternate = Icon(kAlternateIcon);
    const HICON disabledIcon = Icon(kDisabledIcon);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.checkState << " " << c.disabled);
        button.SetDisabledIcon(c.disabledIcon ? disabledIcon : nullptr);
        button.EnableWindow(c.disabled ? FALSE : TRUE);
        button.SetCheckState(c.checkState, TRUE);
        EXPECT_EQ(IconPixel(), c.expected);
    }
}

TEST_F(ButtonSkinIconTest, APressedButtonMovesItsIconDownAndRight) {
    Make(BS_PUSHBUTTON | BS_FLAT);
    button.SetIcon(Icon(RGB(0xFF, 0, 0)));
    button.Invalidate(TRUE);
    const Shown resting(button.m_hWnd);
    // Flat: the icon covers (16, 6) to (23, 13).
    EXPECT_EQ(resting.At(16, 6), RGB(0xFF, 0, 0));
    EXPECT_EQ(resting.At(24, 14), Set(0).m_face);
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    const Shown pressed(button.m_hWnd);
    EXPECT_EQ(pressed.At(25, 15), RGB(0xFF, 0, 0));
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
}

// Caption shortening, measured with every character 8 pixels wide.
TEST(ButtonSkinCaptionTest, ALongCaptionKeepsItsTailAfterTheLastColon) {
    gdi_testing::ScopedFixedTextMetrics fixed({8, 12, 4});
    HDC dc = CreateCompatibleDC(nullptr);
    struct Case {
        const WCHAR* caption;
        int width;
        const WCHAR* expected;
    };
    const Case cases[] = {
        {u"Short", 100, u"Short"},
        {u"Long camera name :5s", 100, u"Long ... :5s"},
        {u"A very long caption", 100, u"A very lo..."},
        {u"Long camera name :5s", 50, u"Long camera name :5s"},  // nothing fits before the tail
        {u"Camera 12 01:23", 80, u"Came...:23"},                 // the last colon splits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.caption));
        EXPECT_EQ(CButtonSkin::ShortenedCaption(dc, c.caption, c.width).str(),
                  std::u16string(c.expected));
    }
    DeleteDC(dc);
}

}  // namespace
