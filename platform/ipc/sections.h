// Shared sections: named blocks of memory that processes of this user map.
//
// A section is a 0600 file in the per-user runtime folder (runtime_folder.h), the name encoded
// into one file name there, and views are shared mappings of it. A section is opened only when
// its file is a regular file of this user with mode 0600 inside that folder; any other name
// fails like a missing section, so a peer that names a section can reach only sections this
// user created. A view never reaches past the end of the file when it is made, but the peer
// that shares the file can still shrink it under the view, and touching a view past the file's
// end kills the process (SIGBUS). Sections another process fills are therefore read with
// ReadSection, which copies from the file as it is at that moment.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "platform/kernel/handles.h"

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;

constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

// View offsets are multiples of this, as on the platform.
constexpr DWORD kSectionViewGranularity = 0x10000;

constexpr DWORD ERROR_INVALID_ADDRESS = 487;
constexpr DWORD ERROR_MAPPED_ALIGNMENT = 1132;

// Creates a section of maximumSizeHigh:maximumSizeLow bytes (zero-filled, its space allocated
// at once, so that writes through a view never run out of room), or opens the
// existing one of that name (its own size kept) with ERROR_ALREADY_EXISTS. Only sections backed
// by memory exist here: `file` must be INVALID_HANDLE_VALUE. `protect` is PAGE_READWRITE or
// PAGE_READONLY; `security` is ignored (sections are always this user's). A null name gives an
// unnamed section. Null on failure: ERROR_INVALID_PARAMETER for a size of 0 or another
// protection, ERROR_INVALID_HANDLE for a real file, ERROR_ACCESS_DENIED when the runtime folder
// is refused or the name is held by a file that is not this user's 0600 section,
// ERROR_NOT_ENOUGH_MEMORY when the space cannot be allocated (a full runtime folder).
HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCWSTR name);

// Opens an existing named section for FILE_MAP_READ, FILE_MAP_WRITE (which includes reading)
// or FILE_MAP_ALL_ACCESS; `inheritHandle` is ignored. Null with ERROR_FILE_NOT_FOUND when no
// section of this user has that name, ERROR_INVALID_PARAMETER for a null name or no access.
HANDLE OpenFileMappingW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);

// Maps `bytesToMap` bytes from the offset (0: up to the end of the section). FILE_MAP_READ
// gives a view that cannot be written; FILE_MAP_WRITE or FILE_MAP_ALL_ACCESS a writable one,
// which a section opened for reading refuses (ERROR_ACCESS_DENIED). Null on failure:
// ERROR_MAPPED_ALIGNMENT for an offset that is not a multiple of kSectionViewGranularity,
// ERROR_ACCESS_DENIED for a view that would reach past the end of the section,
// ERROR_INVALID_HANDLE for a handle that is no section.
LPVOID MapViewOfFile(HANDLE section, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                     SIZE_T bytesToMap);

// Unmaps a view by the address MapViewOfFile gave; FALSE with ERROR_INVALID_ADDRESS for any
// other address.
BOOL UnmapViewOfFile(LPCVOID baseAddress);

// The size of a section in bytes, as its file has it now. FALSE with ERROR_INVALID_HANDLE for a
// handle that is no section, ERROR_INVALID_PARAMETER for a null pointer.
BOOL GetSectionSize(HANDLE section, ULONGLONG* size);

// Copies the first `count` bytes of the section into *bytes, reading the section as it is at
// that moment rather than through a view, so a peer that shrinks the section meanwhile makes
// the read fail instead of faulting this process. FALSE on failure: ERROR_ACCESS_DENIED when
// the section holds fewer than `count` bytes (before or during the copy),
// ERROR_NOT_ENOUGH_MEMORY when the copy cannot be allocated, ERROR_INVALID_HANDLE for a handle
// that is no section, ERROR_INVALID_PARAMETER for a null pointer.
BOOL ReadSection(HANDLE section, SIZE_T count, std::vector<BYTE>* bytes);
