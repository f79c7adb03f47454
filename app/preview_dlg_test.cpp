// The preview dialog paints in the main dialog's skin colours, with the main dialog's brushes.
#include "app/preview_dlg.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/haldor_dialog_templates.h"
#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "platform/gdi/gdi_drawing.h"
#include "platform/gdi/gdi_test_canvas.h"
#include "platform/ui/message_queue.h"

namespace {

// The colour a brush paints, as 0xRRGGBB of the grey skin colours (channel order aside).
std::uint32_t PaintedColour(HBRUSH brush) {
    TestCanvas canvas(2, 2);
    const RECT all{0, 0, 2, 2};
    FillRect(canvas.Dc(), &all, brush);
    return canvas.Pixel(1, 1) & 0xFFFFFF;
}

class PreviewDialogTest : public MainDialogTest {
protected:
    void SetUp() override {
        MainDialogTest::SetUp();
        RegisterHaldorDialogTemplates();
        owner = Construct();
        ASSERT_EQ(result, kUntouched);
        preview.m_owner = owner.get();
        ASSERT_TRUE(preview.Create(kMainDialogTemplate, nullptr));
    }
    void TearDown() override {
        preview.DestroyWindow();
        owner.reset();
        MainDialogTest::TearDown();
    }

    HBRUSH AskColour(UINT message) {
        TestCanvas canvas(1, 1);
        return reinterpret_cast<HBRUSH>(SendMessageW(preview.m_hWnd, message,
                                                     reinterpret_cast<WPARAM>(canvas.Dc()),
                                                     reinterpret_cast<LPARAM>(preview.m_hWnd)));
    }

    std::unique_ptr<CHaldorDlg> owner;
    CHaldorPreviewDlg preview;
};

TEST_F(PreviewDialogTest, TheDialogBackgroundIsTheOwnersBrushMadeOnce) {
    const HBRUSH first = AskColour(WM_CTLCOLORDLG);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AskColour(WM_CTLCOLORDLG), first);
    EXPECT_EQ(first, owner->DialogBackgroundBrush());
    EXPECT_EQ(PaintedColour(first), 0x4D4D4Du);
}

TEST_F(PreviewDialogTest, StaticTextTakesTheControlBackgroundBrush) {
    const HBRUSH brush = AskColour(WM_CTLCOLORSTATIC);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush, owner->ControlBackgroundBrush());
    EXPECT_EQ(PaintedColour(brush), 0x353535u);
    EXPECT_NE(brush, owner->DialogBackgroundBrush());
}

// The brushes stay with the main dialog, which deletes them when it goes.
TEST_F(PreviewDialogTest, TheOwnerDeletesTheBrushes) {
    const HBRUSH dialogBrush = AskColour(WM_CTLCOLORDLG);
    preview.DestroyWindow();
    EXPECT_TRUE(DeleteObject(CreateSolidBrush(0)));
    owner.reset();
    EXPECT_FALSE(DeleteObject(dialogBrush));
}

}  // namespace
