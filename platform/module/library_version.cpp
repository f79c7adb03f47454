#include "platform/module/library_version.h"

#include <unistd.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/kernel/unique_fd.h"
#include "platform/module/library_file_open.h"
#include "platform/text/convert.h"

namespace haldor::module {
namespace {

constexpr std::size_t kElfHeaderSize = 64;
constexpr std::size_t kProgramHeaderSize = 56;
constexpr std::uint32_t kNoteSegment = 4;  // PT_NOTE
// The note bytes read from one file, all segments together: version notes are small, and other
// notes (build ids, ABI tags) are too. A segment that would go beyond it is not read, so a file
// whose many program headers all name one large segment is not read again and again.
constexpr std::uint64_t kMaxNoteBytes = 64 * 1024;

template <typename Number>
Number Read(const BYTE* bytes) {
    Number value;
    std::memcpy(&value, bytes, sizeof value);  // the files are little-endian, as this machine
    return value;
}

// `size` bytes at `offset`; false when the file ends before them or the read fails.
bool ReadAt(int file, std::uint64_t offset, std::size_t size, std::vector<BYTE>* bytes) {
    bytes->resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got =
            pread(file, bytes->data() + done, size - done, static_cast<off_t>(offset + done));
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

std::uint64_t Aligned(std::uint64_t size, std::uint64_t alignment) {
    return (size + alignment - 1) / alignment * alignment;
}

// The version note's text among the notes of one segment, if there.
bool FindVersionNote(const std::vector<BYTE>& notes, std::uint64_t alignment,
                     std::u16string* version) {
    constexpr std::string_view owner(HALDOR_LIBRARY_VERSION_NOTE_OWNER,
                                     sizeof(HALDOR_LIBRARY_VERSION_NOTE_OWNER));
    std::uint64_t at = 0;
    while (notes.size() - at >= 12) {
        const auto ownerSize = Read<std::uint32_t>(&notes[at]);
        const auto textSize = Read<std::uint32_t>(&notes[at + 4]);
        const auto type = Read<std::uint32_t>(&notes[at + 8]);
        const std::uint64_t ownerAt = at + 12;
        const std::uint64_t textAt = ownerAt + Aligned(ownerSize, alignment);
        const std::uint64_t end = textAt + Aligned(textSize, alignment);
        if (end > notes.size() || textAt + textSize > notes.size()) {
            return false;
        }
        const std::string_view name(reinterpret_cast<const char*>(&notes[ownerAt]), ownerSize);
        if (name == owner && type == HALDOR_LIBRARY_VERSION_NOTE_TYPE &&
            textSize <= kMaxLibraryVersionBytes) {
            std::string_view text(reinterpret_cast<const char*>(&notes[textAt]), textSize);
            text = text.substr(0, text.find('\0'));
            *version = Utf8ToUtf16(text);
            return true;
        }
        at = end;
    }
    return false;
}

}  // namespace

DWORD ReadLibraryVersion(const std::u16string& name, std::u16string* version) {
    kernel::UniqueFd file;
    if (const DWORD error = OpenLibraryFileForReading(name, &file); error != ERROR_SUCCESS) {
        return error;
    }
    std::vector<BYTE> header;
    if (!ReadAt(file.get(), 0, kElfHeaderSize, &header) ||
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
    if (!ReadAt(file.get(), programHeadersAt, programHeaderCount * kProgramHeaderSize,
                &programHeaders)) {
        return ERROR_BAD_EXE_FORMAT;
    }
    std::vector<BYTE> notes;
    std::uint64_t noteBytesLeft = kMaxNoteBytes;
    for (std::size_t i = 0; i < programHeaderCount; ++i) {
        const BYTE* entry = &programHeaders[i * kProgramHeaderSize];
        const auto size = Read<std::uint64_t>(entry + 0x20);
        if (Read<std::uint32_t>(entry) != kNoteSegment || size > noteBytesLeft) {
            continue;
        }
        noteBytesLeft -= size;
        if (!ReadAt(file.get(), Read<std::uint64_t>(entry + 8), size, &notes)) {
            return ERROR_BAD_EXE_FORMAT;
        }
        const std::uint64_t alignment = Read<std::uint64_t>(entry + 0x30) == 8 ? 8 : 4;
        if (FindVersionNote(notes, alignment, version)) {
            return ERROR_SUCCESS;
        }
    }
    // A library without a version reads as one whose version module is not there, the code the
    // program reports for it.
    return ERROR_MOD_NOT_FOUND;
}

}  // namespace haldor::module
