// The skin colours of the native windows: the main dialog keeps the brushes every skinned window
// paints with, so each colour has one brush for the dialog's life.
#include "app/main_dialog.h"
#include "platform/controls/common_notifications.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/mfc/cdc.h"

namespace {

constexpr int kControlBackgroundBrush = 0;
constexpr int kDialogBackgroundBrush = 1;

HBRUSH CachedBrush(HBRUSH& slot, COLORREF colour) {
    if (slot == nullptr) {
        slot = CreateSolidBrush(colour);
    }
    return slot;
}

}  // namespace

HBRUSH CHaldorDlg::ControlBackgroundBrush() {
    return CachedBrush(m_skinBrushes[kControlBackgroundBrush], m_skinColours.background);
}

HBRUSH CHaldorDlg::DialogBackgroundBrush() {
    return CachedBrush(m_skinBrushes[kDialogBackgroundBrush], m_skinColours.mainDialog);
}

HBRUSH CHaldorDlg::SkinCtlColor(HBRUSH brush, CDC* dc, CWnd* /*window*/, UINT controlType) {
    switch (controlType) {
        case CTLCOLOR_STATIC:
            if (dc != nullptr) {
                dc->SetTextColor(m_skinColours.staticText);
                dc->SetBkColor(m_skinColours.background);
            }
            return ControlBackgroundBrush();
        case CTLCOLOR_BTN:
        case CTLCOLOR_DLG:
            return ControlBackgroundBrush();
        default:
            return brush;
    }
}
