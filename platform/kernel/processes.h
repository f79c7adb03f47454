// Other processes of the machine: opened by their id to wait for their end or to read what the
// system knows of them (the image they run, when they started), and listed.
//
// The facts come from the running system, or from a table of fake processes that tests set
// (process_table_testing.h); while that table is set, it is the only process list there is.
#pragma once

#include "platform/base/access_rights.h"
#include "platform/base/types.h"

constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;
constexpr DWORD PROCESS_QUERY_LIMITED_INFORMATION = 0x1000;

// A handle to process `processId`; close it with CloseHandle. Waits (wait.h) end on it once the
// process has ended. SYNCHRONIZE and the two query rights are offered. Null, with the last
// error: ERROR_ACCESS_DENIED for any other right, and for PROCESS_QUERY_INFORMATION on a process
// that grants only the limited query; ERROR_INVALID_PARAMETER for id 0 and for an id that names
// no process (on this system ids above 2^31 - 1 name none).
HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId);

// Fills `processIds` with the ids of the running processes, as many as `bytes` holds, and
// `bytesReturned` with the bytes filled: a buffer filled to the last byte may have been too
// small. FALSE with ERROR_INVALID_PARAMETER for a null pointer.
BOOL K32EnumProcesses(DWORD* processIds, DWORD bytes, DWORD* bytesReturned);

// Copies the path of the image the process runs, in device form
// ("\Device\HarddiskVolume1\usr\bin\app"), with its NUL, and answers its length without the
// NUL. 0 with the last error:
// ERROR_INVALID_HANDLE for a handle that is not a process opened with a query right,
// ERROR_INSUFFICIENT_BUFFER when `size` characters cannot hold the path and its NUL,
// ERROR_ACCESS_DENIED when the system does not tell the path.
DWORD K32GetProcessImageFileNameW(HANDLE process, LPWSTR imageFileName, DWORD size);

// The process's creation time (UTC, 100-ns units since 1601). The exit, kernel and user times
// are not kept here: they read as 0. FALSE with ERROR_INVALID_HANDLE as above, and with
// ERROR_ACCESS_DENIED when the system does not tell the creation time.
BOOL GetProcessTimes(HANDLE process, FILETIME* creationTime, FILETIME* exitTime,
                     FILETIME* kernelTime, FILETIME* userTime);

// Whether the process is an immersive (store) application; no process of this system is one, a
// fake process may be. FALSE with ERROR_INVALID_HANDLE for a handle that is not a process opened
// with a query right.
BOOL IsImmersiveProcessHandle(HANDLE process);
