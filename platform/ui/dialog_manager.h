// The dialog manager: the dialog class's default procedure, finding controls by id, their texts
// and numbers, keyboard navigation in a dialog and dialog units.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

// WM_GETDLGCODE answers: what keys a control takes before the dialog does.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// The dialog's default push button: DM_GETDEFID answers MAKELONG(id, DC_HASDEFID).
constexpr UINT DM_GETDEFID = 0x0400;
constexpr UINT DM_SETDEFID = 0x0401;
constexpr WORD DC_HASDEFID = 0x534B;

// The procedure of the dialog class "#32770":
// - WM_CLOSE sends the dialog WM_COMMAND IDCANCEL (BN_CLICKED, from the IDCANCEL control when
//   there is one) instead of destroying it;
// - DM_SETDEFID names the default push button (TRUE); DM_GETDEFID answers it with DC_HASDEFID,
//   else the child push button that calls itself the default (DLGC_DEFPUSHBUTTON), else 0;
// - WM_GETDLGCODE: the dialog itself asks for no keys (0);
// - the rest as DefWindowProcW.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The child of `dialog` with control id `id`; null with ERROR_CONTROL_ID_NOT_FOUND when none.
HWND GetDlgItem(HWND dialog, int id);
constexpr DWORD ERROR_CONTROL_ID_NOT_FOUND = 1421;
// The control id of a child window; 0 for a top-level window or a stale handle.
int GetDlgCtrlID(HWND hwnd);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

// The text of the control `id`: Set sends it WM_SETTEXT; Get copies at most `maxCount` - 1
// characters and a terminator and answers the number copied. FALSE / 0 when there is no such
// control.
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount);
// The control's text as a whole decimal number, surrounding spaces allowed; `translated` (when
// not null) tells whether it was one that fits (INT range when `isSigned`, else UINT). 0 when
// it was not.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
// Sets the control's text to `value`, read as an int when `isSigned`.
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);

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
