// The trackbar class "msctls_trackbar32": a position within a range, moved by keys and by
// dragging or clicking with the mouse.
//
// Changes made by the user go to the parent as WM_HSCROLL (WM_VSCROLL with TBS_VERT), wParam
// MAKEWPARAM(code, position for TB_THUMBTRACK and TB_THUMBPOSITION), lParam the trackbar:
// keys send TB_LINEUP/TB_LINEDOWN/TB_PAGEUP/TB_PAGEDOWN/TB_TOP/TB_BOTTOM and TB_ENDTRACK when the
// key is released; a drag of the thumb sends TB_THUMBTRACK on every move, then TB_THUMBPOSITION
// and TB_ENDTRACK on release; a click beside the thumb pages towards it, then TB_ENDTRACK.
// TBM_SETPOS and the other messages notify nobody.
//
// Geometry: the channel runs from kTrackbarChannelMargin pixels after the start of the window to
// as many before its end, kTrackbarChannelThickness thick, centred across the window; the
// thumb is kTrackbarThumbWidth wide along it and spans the window across; position p sits at
// channel start + (p − min) × channel length / (max − min).
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

constexpr int kTrackbarChannelMargin = 8;
constexpr int kTrackbarChannelThickness = 4;
constexpr int kTrackbarThumbWidth = 11;

constexpr DWORD TBS_AUTOTICKS = 0x0001;
constexpr DWORD TBS_VERT = 0x0002;
constexpr DWORD TBS_HORZ = 0x0000;
constexpr DWORD TBS_TOP = 0x0004;
constexpr DWORD TBS_BOTTOM = 0x0000;
constexpr DWORD TBS_LEFT = 0x0004;
constexpr DWORD TBS_RIGHT = 0x0000;
constexpr DWORD TBS_BOTH = 0x0008;
constexpr DWORD TBS_NOTICKS = 0x0010;
constexpr DWORD TBS_ENABLESELRANGE = 0x0020;
constexpr DWORD TBS_FIXEDLENGTH = 0x0040;
constexpr DWORD TBS_NOTHUMB = 0x0080;
constexpr DWORD TBS_TOOLTIPS = 0x0100;
constexpr DWORD TBS_REVERSED = 0x0200;

constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_GETTIC = WM_USER + 3;
constexpr UINT TBM_SETTIC = WM_USER + 4;
constexpr UINT TBM_SETPOS = WM_USER + 5;
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
constexpr UINT TBM_CLEARTICS = WM_USER + 9;
constexpr UINT TBM_GETNUMTICS = WM_USER + 16;
constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
constexpr UINT TBM_GETTHUMBRECT = WM_USER + 25;
constexpr UINT TBM_GETCHANNELRECT = WM_USER + 26;

// Notification codes (low word of WM_HSCROLL / WM_VSCROLL's wParam).
constexpr WORD TB_LINEUP = 0;
constexpr WORD TB_LINEDOWN = 1;
constexpr WORD TB_PAGEUP = 2;
constexpr WORD TB_PAGEDOWN = 3;
constexpr WORD TB_THUMBPOSITION = 4;
constexpr WORD TB_THUMBTRACK = 5;
constexpr WORD TB_TOP = 6;
constexpr WORD TB_BOTTOM = 7;
constexpr WORD TB_ENDTRACK = 8;
