// Window classes: a name (or atom) that gives new windows their procedure, styles and extra
// bytes. The dialog class "#32770" is registered from the start.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;
struct HMENU__;
using HMENU = HMENU__*;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_GLOBALCLASS = 0x4000;

// Extra bytes a dialog window carries for its dialog procedure and result.
constexpr int DLGWINDOWEXTRA = 30;
// The atom of the dialog class "#32770".
constexpr ATOM WC_DIALOG_ATOM = 32770;

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

struct WNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};

// A class name given as an atom: the atom in the low word of the pointer.
inline LPCWSTR MAKEINTATOM(ATOM atom) {
    return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(atom));
}
inline bool IS_INTRESOURCE(const void* name) {
    return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0;
}

// Registers a class by name (case-insensitive) and answers its atom, from 0xC000 up. 0 with
// ERROR_CLASS_ALREADY_EXISTS for a name already taken, ERROR_INVALID_PARAMETER for a null or
// empty name, no procedure, negative extra bytes or a wrong cbSize.
ATOM RegisterClassW(const WNDCLASSW* windowClass);
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
// FALSE with ERROR_CLASS_DOES_NOT_EXIST for an unknown class, ERROR_ACCESS_DENIED for the
// dialog class; a class with windows still alive cannot go (ERROR_CLASS_HAS_WINDOWS is
// answered as ERROR_ACCESS_DENIED).
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
// Fills `windowClass` with what was registered; FALSE with ERROR_CLASS_DOES_NOT_EXIST.
BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* windowClass);
