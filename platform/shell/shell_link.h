// The shell's shortcut object (CLSID_ShellLink). A shortcut here is a symbolic link: loading one
// reads where it leads, and its path is that target. Only what the program asks of shortcuts
// is declared: loading one and reading its target.
#pragma once

#include "platform/base/types.h"
#include "platform/com/storage_modes.h"
#include "platform/com/unknown.h"

constexpr CLSID CLSID_ShellLink{
    0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// GetPath flags; the target is the same whichever is asked.
constexpr DWORD SLGP_SHORTPATH = 0x1;
constexpr DWORD SLGP_UNCPRIORITY = 0x2;
constexpr DWORD SLGP_RAWPATH = 0x4;

struct IShellLinkW : IUnknown {
    static constexpr InterfaceId<IShellLinkW> iid{
        {0x000214F9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}};

    // The loaded shortcut's target into `file` (`size` characters with the terminator, cut to
    // fit); `findData` is not filled here and must be null. S_FALSE with an empty text before a
    // shortcut is loaded; E_INVALIDARG for no buffer or a size below 1.
    virtual HRESULT GetPath(LPWSTR file, int size, void* findData, DWORD flags) = 0;
};

struct IPersistFile : IUnknown {
    static constexpr InterfaceId<IPersistFile> iid{
        {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}};

    // Reads the shortcut at `fileName`: S_OK for a symbolic link, E_FAIL for anything else,
    // E_POINTER for null.
    virtual HRESULT Load(LPCWSTR fileName, DWORD mode) = 0;
};

// Puts the shell's classes in the class table.
void RegisterShellClasses();
