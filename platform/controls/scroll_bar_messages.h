// Scroll bars: the class "ScrollBar" (SB_CTL) and the bars of any window with WS_HSCROLL or
// WS_VSCROLL (SB_HORZ, SB_VERT), each a range, a page and a position.
//
// The position is kept within [min, max − max(page − 1, 0)] and the page within
// [0, max − min + 1]. A scroll-bar control tells its parent about the user's actions with
// WM_HSCROLL (WM_VSCROLL with SBS_VERT), lParam the control: keys send SB_LINE*/SB_PAGE*/
// SB_TOP/SB_BOTTOM and SB_ENDSCROLL on release; a click on an arrow sends SB_LINE*, one on the
// shaft SB_PAGE*, then SB_ENDSCROLL; a thumb drag sends SB_THUMBTRACK with the track position,
// then SB_THUMBPOSITION and SB_ENDSCROLL. As on the platform, the parent moves the bar.
//
// Geometry of a control: an arrow box at each end as long as the bar is thick, the shaft
// between; the thumb is page / (max − min + 1) of the shaft long (at least
// kScrollBarMinimumThumb pixels).
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

constexpr int kScrollBarMinimumThumb = 8;

constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;

// Which bar.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

// Notification codes (low word of WM_HSCROLL / WM_VSCROLL's wParam).
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8;

constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr UINT SBM_GETRANGE = 0x00E3;
constexpr UINT SBM_ENABLE_ARROWS = 0x00E4;
constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

// The bars of a window: SB_HORZ and SB_VERT of any window (kept whether or not it has the
// style), SB_CTL of a scroll-bar control (through SBM_SETSCROLLINFO / SBM_GETSCROLLINFO).
// SetScrollInfo answers the new position (0 for a stale window); GetScrollInfo fills the parts
// in fMask and answers FALSE for a stale window, a null or wrongly sized structure or an empty
// mask. The SetScrollPos / SetScrollRange forms answer as the platform's do (previous position;
// TRUE / FALSE).
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum);
// Adds or removes WS_HSCROLL / WS_VSCROLL (both for SB_BOTH); for SB_CTL shows or hides the
// control.
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
