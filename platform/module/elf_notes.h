// The notes of an ELF file, read from its note segments without loading it: where a library file
// carries what the program reads of it as data (its version, a data module's resources). Every
// size and offset comes from the file, so each is checked before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace haldor::module {

// Reads `size` bytes at `offset` of the file into `bytes`; false when the file ends before them
// or the read fails.
using ElfReadAt =
    std::function<bool(std::uint64_t offset, std::size_t size, std::vector<BYTE>* bytes)>;
// One note: its owner's bytes as written (with their terminating zero), its type and its
// descriptor. False ends the walk.
using ElfNoteVisit = std::function<bool(std::string_view owner, std::uint32_t type,
                                        std::span<const BYTE> descriptor)>;

// Hands `visit` the notes of the file's note segments in order. Segments are read only while
// their sizes together stay within `maxNoteBytes`, so a file whose many program headers all name
// one large segment is not read again and again; a note that runs past its segment ends that
// segment. ERROR_SUCCESS, or ERROR_BAD_EXE_FORMAT for a file that is not a 64-bit little-endian
// ELF file or whose headers or segments lie outside it.
DWORD ForEachElfNote(const ElfReadAt& read, std::uint64_t maxNoteBytes, const ElfNoteVisit& visit);

}  // namespace haldor::module
