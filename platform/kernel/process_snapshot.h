// A snapshot of the process list with each process's parent, as the tool-help functions give
// it: taken once, then walked entry by entry. Its entries come from the running system or from
// the fake process table (process_table_testing.h), like every other process query.
#pragma once

#include "platform/base/types.h"

constexpr DWORD TH32CS_SNAPPROCESS = 0x00000002;
constexpr DWORD MAX_PATH = 260;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_BAD_LENGTH = 24;

struct PROCESSENTRY32W {
    DWORD dwSize;
    DWORD cntUsage;
    DWORD th32ProcessID;
    ULONG_PTR th32DefaultHeapID;
    DWORD th32ModuleID;
    DWORD cntThreads;
    DWORD th32ParentProcessID;
    LONG pcPriClassBase;
    DWORD dwFlags;
    WCHAR szExeFile[MAX_PATH];
};

// A snapshot of the processes; close it with CloseHandle. Only TH32CS_SNAPPROCESS is offered:
// INVALID_HANDLE_VALUE with ERROR_INVALID_PARAMETER for other flags. `processId` is not used.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
// The first entry, and each following one; FALSE with ERROR_NO_MORE_FILES after the last,
// ERROR_INVALID_HANDLE for a handle that is no snapshot, ERROR_BAD_LENGTH when `dwSize` is not
// the entry's size. `szExeFile` is the image file name, cut to MAX_PATH - 1 characters.
BOOL Process32FirstW(HANDLE snapshot, PROCESSENTRY32W* entry);
BOOL Process32NextW(HANDLE snapshot, PROCESSENTRY32W* entry);
