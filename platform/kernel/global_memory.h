// Global memory blocks: the handles clipboard data and other hand-over buffers travel in.
// A movable block is reached through GlobalLock; a fixed block's handle is its address.
// Handles are never reused, so a stale one fails cleanly.
#pragma once

#include "platform/base/types.h"

using HGLOBAL = HANDLE;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

constexpr DWORD ERROR_NOT_LOCKED = 158;

// The largest block handed out, so an absurd size fails cleanly instead of exhausting memory.
constexpr SIZE_T kGlobalMemoryLimit = SIZE_T{1} << 30;

// Null with ERROR_NOT_ENOUGH_MEMORY beyond the limit or when memory runs out, and with
// ERROR_INVALID_PARAMETER for flags other than those above.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's address, counting one more lock; null with ERROR_INVALID_HANDLE for a stale handle.
LPVOID GlobalLock(HGLOBAL memory);
// Counts one lock less. TRUE while locks remain; FALSE with ERROR_SUCCESS once none do, and
// FALSE with ERROR_NOT_LOCKED when the block was not locked.
BOOL GlobalUnlock(HGLOBAL memory);
// The bytes asked for; 0 with ERROR_INVALID_HANDLE for a stale handle.
SIZE_T GlobalSize(HGLOBAL memory);
// Null on success; the handle again with ERROR_INVALID_HANDLE for one that names no block.
HGLOBAL GlobalFree(HGLOBAL memory);
