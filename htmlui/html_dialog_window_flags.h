// How an HTML dialog's window flag word shapes its window: the style bits it removes and adds,
// applied once before the window is routed through the dialog.
#pragma once

#include "platform/base/types.h"

// Bits of the window flag word beyond the styles, each where it acts:
// a named window made without an owner window (unless it is a child window);
inline constexpr DWORD kHtmlDialogChildWindowFlag = 0x40;
inline constexpr DWORD kHtmlDialogNoOwnerFlag = 0x100;
// a windowless browser, whose frames the dialog (or its offscreen scene) paints;
inline constexpr DWORD kHtmlDialogOffscreenFlag = 0x10000;
// named windows go through the popup rule;
inline constexpr DWORD kHtmlDialogPopupRuleFlag = 0x20000;
// a layered window receiving the windowless browser's frames;
inline constexpr DWORD kHtmlDialogLayeredFlag = 0x40000;
// 60 windowless frames a second, and a page zoom of the browser's own;
inline constexpr DWORD kHtmlDialogSixtyFramesFlag = 0x80000;
inline constexpr DWORD kHtmlDialogOwnZoomFlag = 0x1000000;
// the window is maximized, or minimized, when it is first shown;
inline constexpr DWORD kHtmlDialogShowMaximizedFlag = 0x100000;
inline constexpr DWORD kHtmlDialogShowMinimizedFlag = 0x200000;
// maximized, the window covers its monitor's work area, or (without that bit) the whole monitor;
inline constexpr DWORD kHtmlDialogMaximizeToWorkAreaFlag = 0x400000;
inline constexpr DWORD kHtmlDialogMaximizeToMonitorFlag = 0x800000;
// the page zoom follows the dialog's own monitor;
inline constexpr DWORD kHtmlDialogPerMonitorScaleFlag = 0x2000000;
// the non-client frame is painted in the background colour.
inline constexpr DWORD kHtmlDialogPaintsFrame = 0x4000000;

struct HtmlDialogStyleChange {
    DWORD removeStyle = 0;
    DWORD addStyle = 0;
    DWORD removeExStyle = 0;
    DWORD addExStyle = 0;
    bool operator==(const HtmlDialogStyleChange&) const = default;
};

// 0x1 a border (only without 0x2), 0x2 a caption, 0x4 a sizing frame, 0x8 and 0x10 the minimize
// and maximize boxes, 0x20 a taskbar button (the three take away the tool-window look), 0x40 a
// child window (no popup, caption, system menu, sizing frame or boxes), 0x80 a window the mouse
// passes through. Other bits leave the styles alone. The removal comes first: what the flags
// add stays.
HtmlDialogStyleChange HtmlDialogStyleChangeForFlags(DWORD flags);
