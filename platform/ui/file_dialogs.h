// File and folder dialogs. Nothing is shown: each dialog takes the next answer a test scripted
// (ui_testing.h ScriptFileDialogAnswer) and is recorded; with no answer left it is cancelled.
// RunFileDialog serves the old calls below and the dialog classes built above this layer (the
// modern open, save and folder pickers).
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile;
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

// CommDlgExtendedError values.
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// TRUE when a file was chosen: lpstrFile holds its full path, or with OFN_ALLOWMULTISELECT and
// several files the folder and then each name, every one ended by a null and the list by a
// second null; nFileOffset and nFileExtension point into the first path; lpstrFileTitle gets
// the file name. FALSE when cancelled (CommDlgExtendedError 0), for a bad record, or when
// lpstrFile is too small (FNERR_BUFFERTOOSMALL, its first unit then holds the size needed).
// A name chosen without an extension gets lpstrDefExt.
BOOL GetOpenFileNameW(OPENFILENAMEW* request);
BOOL GetSaveFileNameW(OPENFILENAMEW* request);
// Why the calling thread's last dialog failed; 0 after a cancel.
DWORD CommDlgExtendedError();

namespace haldor::ui {

enum class FileDialogKind { kOpen, kSave, kFolder };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::kOpen;
    HWND owner = nullptr;
    std::u16string title;
    std::u16string initialName;  // the file name, or the folder of a folder picker
    std::u16string initialFolder;
    std::u16string defaultExtension;
    // Pairs of description and pattern, each ended by a null, as OPENFILENAMEW has them.
    std::u16string filter;
    DWORD flags = 0;  // OFN_*
};

// The paths chosen, or false when the dialog was cancelled. More than one path only with
// OFN_ALLOWMULTISELECT; a file name without extension gets the default one.
bool RunFileDialog(const FileDialogRequest& request, std::vector<std::u16string>* chosen);

}  // namespace haldor::ui
