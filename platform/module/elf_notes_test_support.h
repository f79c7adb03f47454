// ELF files made of note segments, for the tests of what the program reads from library files
// (versions, data modules' resources) and for their fuzz targets' seeds. Test code only.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace haldor::module::testing {

template <typename Number>
void PutLittleEndian(std::vector<BYTE>* bytes, std::size_t at, Number value) {
    std::memcpy(bytes->data() + at, &value, sizeof value);
}

inline constexpr std::size_t kElfHeaderBytes = 64;
inline constexpr std::size_t kElfProgramHeaderBytes = 56;

// An ELF header with one note segment per entry of `segments`, laid out after the program
// headers in turn.
inline std::vector<BYTE> ElfWithNoteSegments(const std::vector<std::vector<BYTE>>& segments) {
    std::vector<BYTE> file(kElfHeaderBytes + segments.size() * kElfProgramHeaderBytes);
    std::memcpy(file.data(),
                "\x7F"
                "ELF\x02\x01\x01",
                7);
    PutLittleEndian<std::uint64_t>(&file, 0x20, kElfHeaderBytes);  // program headers at
    PutLittleEndian<std::uint16_t>(&file, 0x36, kElfProgramHeaderBytes);
    PutLittleEndian<std::uint16_t>(&file, 0x38, static_cast<std::uint16_t>(segments.size()));
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::size_t header = kElfHeaderBytes + i * kElfProgramHeaderBytes;
        PutLittleEndian<std::uint32_t>(&file, header, 4);                          // a note segment
        PutLittleEndian<std::uint64_t>(&file, header + 8, file.size());            // at
        PutLittleEndian<std::uint64_t>(&file, header + 0x20, segments[i].size());  // of size
        PutLittleEndian<std::uint64_t>(&file, header + 0x30, 4);                   // aligned to
        file.insert(file.end(), segments[i].begin(), segments[i].end());
    }
    return file;
}

inline std::vector<BYTE> ElfWithNotes(const std::vector<BYTE>& notes) {
    return ElfWithNoteSegments({notes});
}

// One note: `ownerSize` bytes of `owner` (its zero included when counted), the type and the
// descriptor, each part padded to four bytes.
inline std::vector<BYTE> Note(const char* owner, std::uint32_t ownerSize, std::uint32_t type,
                              std::string_view descriptor) {
    std::vector<BYTE> note(12);
    PutLittleEndian<std::uint32_t>(&note, 0, ownerSize);
    PutLittleEndian<std::uint32_t>(&note, 4, static_cast<std::uint32_t>(descriptor.size()));
    PutLittleEndian<std::uint32_t>(&note, 8, type);
    note.insert(note.end(), owner, owner + ownerSize);
    note.resize((note.size() + 3) / 4 * 4);
    note.insert(note.end(), descriptor.begin(), descriptor.end());
    note.resize((note.size() + 3) / 4 * 4);
    return note;
}

// A data module's resource note: the numbered type and name, then the bytes.
inline std::vector<BYTE> ResourceNote(WORD type, WORD name, const std::vector<BYTE>& bytes) {
    std::string descriptor(4, '\0');
    std::memcpy(descriptor.data(), &type, 2);
    std::memcpy(descriptor.data() + 2, &name, 2);
    descriptor.append(bytes.begin(), bytes.end());
    return Note("Haldor", 7, 2, descriptor);
}

}  // namespace haldor::module::testing
