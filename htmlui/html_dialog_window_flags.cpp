#include "htmlui/html_dialog_window_flags.h"

#include "platform/ui/window_functions.h"

namespace {

constexpr DWORD kNotAChild =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

}  // namespace

HtmlDialogStyleChange HtmlDialogStyleChangeForFlags(DWORD flags) {
    HtmlDialogStyleChange change;
    if ((flags & 0x1) != 0 && (flags & 0x2) == 0) {
        change.addStyle |= WS_BORDER;
    }
    if ((flags & 0x2) != 0) {
        change.addStyle |= WS_CAPTION;
    }
    if ((flags & 0x4) != 0) {
        change.addStyle |= WS_THICKFRAME;
    }
    if ((flags & 0x8) != 0) {
        change.addStyle |= WS_MINIMIZEBOX;
    }
    if ((flags & 0x10) != 0) {
        change.addStyle |= WS_MAXIMIZEBOX;
    }
    if ((flags & 0x20) != 0) {
        change.addExStyle |= WS_EX_APPWINDOW;
    }
    if ((flags & (0x8 | 0x10 | 0x20)) != 0) {
        change.removeExStyle |= WS_EX_TOOLWINDOW;
    }
    if ((flags & kHtmlDialogChildWindowFlag) != 0) {
        change.removeStyle |= kNotAChild;
        change.addStyle |= WS_CHILD;
    }
    if ((flags & 0x80) != 0) {
        change.addExStyle |= WS_EX_TRANSPARENT;
    }
    return change;
}
