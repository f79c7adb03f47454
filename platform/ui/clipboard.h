// The clipboard, in memory and per process: formats map to global memory blocks
// (platform/kernel/global_memory.h) that the clipboard owns once set. One thread at a time has
// it open.
#pragma once

#include "platform/base/types.h"
#include "platform/kernel/global_memory.h"
#include "platform/ui/ui_messages.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_HDROP = 15;

constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

// Opens the clipboard for the calling thread, `owner` becoming its owner at the next
// EmptyClipboard. FALSE with ERROR_ACCESS_DENIED while another thread has it open.
BOOL OpenClipboard(HWND owner);
// FALSE with ERROR_CLIPBOARD_NOT_OPEN when the calling thread has not opened it.
BOOL CloseClipboard();
// Frees all data and makes the opening window the owner.
BOOL EmptyClipboard();
// Replaces the data of `format` and answers `data`, which the clipboard now owns. Null with
// ERROR_CLIPBOARD_NOT_OPEN when not opened by the caller, ERROR_INVALID_PARAMETER for format 0
// or null data (rendering on request does not exist here).
HANDLE SetClipboardData(UINT format, HANDLE data);
// The data of `format`, still owned by the clipboard; null when there is none, with
// ERROR_CLIPBOARD_NOT_OPEN when not opened by the caller.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();
// The id of a named format, the same for every registration of a name (compared without case);
// ids run from 0xC000. 0 with ERROR_INVALID_PARAMETER for a null or empty name, and with
// ERROR_NOT_ENOUGH_MEMORY once all ids are used.
UINT RegisterClipboardFormatW(LPCWSTR name);
// Copies the name of a registered format as GetWindowTextW does; 0 for any other format.
int GetClipboardFormatNameW(UINT format, LPWSTR name, int maxCount);
