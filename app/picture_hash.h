// The "pichash" diagnostic: the 32-bit FNV-1 hash of a picture file's bytes, the number by which
// the program recognises a picture file, shown to the user and put on the clipboard to paste.
#pragma once

#include <string_view>

#include "platform/base/types.h"
#include "platform/text/cstring.h"

// FNV-1 over the bytes: offset basis 2166136261, and for each byte multiply by 16777619, then
// exclusive-or the byte.
ULONG HashBytesFnv1(std::string_view bytes);

// The hash of the file's bytes; 0 when it cannot be read (missing, not a regular file, or larger
// than any picture file the program reads).
ULONG HashPictureFile(const CString& path);

// Puts the file's hash as "%u" on the clipboard as Unicode text and shows "hash: %u" in a message
// box without owner or caption. A clipboard that cannot be opened or a block that cannot be
// allocated leaves the clipboard as it was or empty; the box is shown either way.
void ShowPictureHash(const CString& path);
