#include "platform/module/elf_notes.h"

#include <cstring>

#include "platform/base/hresult.h"

namespace haldor::module {
namespace {

constexpr std::size_t kElfHeaderSize = 64;
constexpr std::size_t kProgramHeaderSize = 56;
constexpr std::uint32_t kNoteSegment = 4;  // PT_NOTE
constexpr std::size_t kNoteHeaderSize = 12;

template <typename Number>
Number Read(const BYTE* bytes) {
    Number value;
    std::memcpy(&value, bytes, sizeof value);  // the files are little-endian, as this machine
    return value;
}

std::uint64_t Aligned(std::uint64_t size, std::uint64_t alignment) {
    return (size + alignment - 1) / alignment * alignment;
}

// The notes of one segment; false when a visit ended the walk.
bool WalkSegment(const std::vector<BYTE>& notes, std::uint64_t alignment,
                 const ElfNoteVisit& visit) {
    std::uint64_t at = 0;
    while (notes.size() - at >= kNoteHeaderSize) {
        const auto ownerSize = Read<std::uint32_t>(&notes[at]);
        const auto descriptorSize = Read<std::uint32_t>(&notes[at + 4]);
        const auto type = Read<std::uint32_t>(&notes[at + 8]);
        const std::uint64_t ownerAt = at + kNoteHeaderSize;
        const std::uint64_t descriptorAt = ownerAt + Aligned(ownerSize, alignment);
        const std::uint64_t end = descriptorAt + Aligned(descriptorSize, alignment);
        if (end > notes.size() || descriptorAt + descriptorSize > notes.size()) {
            return true;  // this segment ends here
        }
        const std::string_view owner(reinterpret_cast<const char*>(&notes[ownerAt]), ownerSize);
        if (!visit(owner, type, std::span<const BYTE>(&notes[descriptorAt], descriptorSize))) {
            return false;
        }
        at = end;
    }
    return true;
}

}  // namespace

DWORD ForEachElfNote(const ElfReadAt& read, std::uint64_t maxNoteBytes, const ElfNoteVisit& visit) {
    std::vector<BYTE> header;
    if (!read(0, kElfHeaderSize, &header) ||
        std::memcmp(header.data(),
                    "\x7F"
                    "ELF\x02\x01",
                    6) != 0 ||
        Read<std::uint16_t>(&header[0x36]) != kProgramHeaderSize) {
        return ERROR_BAD_EXE_FORMAT;
    }
    const auto programHeadersAt = Read<std::uint64_t>(&header[0x20]);
    const std::uint16_t programHeaderCount = Read<std::uint16_t>(&header[0x38]);
    std::vector<BYTE> programHeaders;
    if (!read(programHeadersAt, programHeaderCount * kProgramHeaderSize, &programHeaders)) {
        return ERROR_BAD_EXE_FORMAT;
    }
    std::vector<BYTE> notes;
    std::uint64_t noteBytesLeft = maxNoteBytes;
    for (std::size_t i = 0; i < programHeaderCount; ++i) {
        const BYTE* entry = &programHeaders[i * kProgramHeaderSize];
        const auto size = Read<std::uint64_t>(entry + 0x20);
        if (Read<std::uint32_t>(entry) != kNoteSegment || size > noteBytesLeft) {
            continue;
        }
        noteBytesLeft -= size;
        if (!read(Read<std::uint64_t>(entry + 8), size, &notes)) {
            return ERROR_BAD_EXE_FORMAT;
        }
        const std::uint64_t alignment = Read<std::uint64_t>(entry + 0x30) == 8 ? 8 : 4;
        if (!WalkSegment(notes, alignment, visit)) {
            return ERROR_SUCCESS;
        }
    }
    return ERROR_SUCCESS;
}

}  // namespace haldor::module
