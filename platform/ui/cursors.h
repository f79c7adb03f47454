// The cursor shape and pointer tracking. Nothing draws the current cursor: it is state that tests
// and the program read back. The system cursors are fixed handles with pictures of their own,
// which windows that draw a cursor themselves use.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/types.h"
#include "platform/picture/resources.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/window_classes.h"

// The system cursors LoadCursorW gives for a null instance.
inline const LPCWSTR IDC_ARROW = MAKEINTRESOURCEW(32512);
inline const LPCWSTR IDC_IBEAM = MAKEINTRESOURCEW(32513);
inline const LPCWSTR IDC_WAIT = MAKEINTRESOURCEW(32514);
inline const LPCWSTR IDC_CROSS = MAKEINTRESOURCEW(32515);
inline const LPCWSTR IDC_SIZENWSE = MAKEINTRESOURCEW(32642);
inline const LPCWSTR IDC_SIZENESW = MAKEINTRESOURCEW(32643);
inline const LPCWSTR IDC_SIZEWE = MAKEINTRESOURCEW(32644);
inline const LPCWSTR IDC_SIZENS = MAKEINTRESOURCEW(32645);
inline const LPCWSTR IDC_SIZEALL = MAKEINTRESOURCEW(32646);
inline const LPCWSTR IDC_NO = MAKEINTRESOURCEW(32648);
inline const LPCWSTR IDC_HAND = MAKEINTRESOURCEW(32649);
inline const LPCWSTR IDC_APPSTARTING = MAKEINTRESOURCEW(32650);

// The resource type of the program's cursors: the cursor's picture, under the cursor's id.
inline const LPCWSTR RT_CURSOR = MAKEINTRESOURCEW(1);

// A system cursor (null instance, one of the IDC_* ids), a cursor resource of the program's
// module (a null instance, platform/picture/resources.h), or a numbered cursor of a module loaded
// as a data file (platform/module/data_file_modules.h): the same handle each time, never
// destroyed by its user. Null with FindResourceW's error for anything else.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
// Makes `cursor` the current cursor (null hides it) and answers the one before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// TrackMouseEvent flags. Only leaving is tracked here; hover is not offered.
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_QUERY = 0x40000000;
constexpr DWORD TME_CANCEL = 0x80000000;

struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};

// TME_LEAVE: posts WM_MOUSELEAVE to the window once the cursor is no longer over it (at once
// when it is not over it now), then stops tracking. TME_CANCEL stops; TME_QUERY fills the
// record with what is tracked. FALSE with ERROR_INVALID_PARAMETER for a bad record or flags,
// ERROR_INVALID_WINDOW_HANDLE for a stale window.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

namespace haldor::ui {

// The hot spot of a system cursor's 32 x 32 picture; nothing for any other handle.
std::optional<POINT> SystemCursorHotSpot(HCURSOR cursor);
// A system cursor's picture: 32 x 32 premultiplied BGRA pixels, top row first, transparent
// around the shape. False for any other handle.
bool SystemCursorPicture(HCURSOR cursor, std::vector<std::uint32_t>* pixels);

// The cursors of modules loaded as data files: `cursor` (an icon of the cursor's picture) is
// what LoadCursorW answers for the module's cursor `id`, with its hot spot, until the module's
// cursors are forgotten; that answers them, for their owner to destroy.
void RegisterModuleCursor(HMODULE module, WORD id, HCURSOR cursor, POINT hotSpot);
std::vector<HCURSOR> ForgetModuleCursors(HMODULE module);
// The hot spot of a module's cursor; nothing for any other handle.
std::optional<POINT> ModuleCursorHotSpot(HCURSOR cursor);

// Called by pointer injection after the cursor moved: ends the leave tracking of a window the
// cursor is no longer over.
void NotePointerMoved(POINT screen);

}  // namespace haldor::ui
