// The dialog manager's functions: finding controls by id, keyboard navigation in a dialog and
// dialog units.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

// The child of `dialog` with control id `id`; null with ERROR_CONTROL_ID_NOT_FOUND when none.
HWND GetDlgItem(HWND dialog, int id);
constexpr DWORD ERROR_CONTROL_ID_NOT_FOUND = 1421;
// The control id of a child window; 0 for a top-level window or a stale handle.
int GetDlgCtrlID(HWND hwnd);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

// The next (or with `previous` the preceding) visible, enabled WS_TABSTOP child of `dialog`
// after `control`, wrapping around; `control` itself when it is the only one, null when there
// is none.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);

// Handles a message meant for `dialog` or one of its controls as a dialog does, and answers
// TRUE when it did (the message must then not be dispatched again):
// - Tab and Shift+Tab move the focus among the tab stops;
// - Enter clicks the focused push button, else the default button (DM_GETDEFID; IDOK when the
//   dialog names none);
// - Escape sends IDCANCEL;
// - every other message of the dialog is translated and dispatched.
// A control that asks for keys through WM_GETDLGCODE (DLGC_WANTALLKEYS, DLGC_WANTTAB) gets them.
// FALSE for messages of other windows.
BOOL IsDialogMessageW(HWND dialog, MSG* msg);

// Converts a rectangle from dialog units to pixels: a horizontal unit is a quarter and a
// vertical one an eighth of the base units, 6 × 13 pixels at 96 DPI, scaled by the dialog's DPI.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// MapDialogRect at a given DPI.
RECT DialogUnitsToPixels(const RECT& units, UINT dpi);
