// Reading a version resource (type RT_VERSION, the published VS_VERSIONINFO layout): blocks of
// {length, value length, kind, key, value, child blocks}, each on a four-byte boundary.
#pragma once

#include <cstddef>
#include <span>

#include "platform/base/types.h"

inline const LPCWSTR RT_VERSION = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(16));

namespace haldor::picture {

// What a path names in a version block: its value's first byte and its length (characters with
// the terminating zero for a text, bytes otherwise).
struct VersionValue {
    const BYTE* data = nullptr;
    UINT length = 0;
};

// Walks `block` by the path's keys ("\StringFileInfo\040904B0\FileVersion"; keys compare without
// ASCII case, "\" alone names the root's fixed file information). Every length is checked
// against the bytes given, so a block from a file is read safely; nothing when the path leads
// nowhere or a length does not fit.
bool FindVersionValue(std::span<const BYTE> block, const WCHAR* path, VersionValue* value);

}  // namespace haldor::picture

// The value `subBlock` names in a version resource that LockResource gave: TRUE with a pointer
// into the resource and its length; FALSE when nothing is found or `block` is no resource's data.
BOOL VerQueryValueW(const void* block, LPCWSTR subBlock, void** buffer, UINT* length);
