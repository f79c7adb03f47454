#include "platform/module/library_version.h"

#include <unistd.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/kernel/unique_fd.h"
#include "platform/module/elf_notes.h"
#include "platform/module/library_file_open.h"
#include "platform/text/convert.h"

namespace haldor::module {
namespace {

// The note bytes read from one file, all segments together: version notes are small, and other
// notes (build ids, ABI tags) are too.
constexpr std::uint64_t kMaxNoteBytes = 64 * 1024;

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

}  // namespace

DWORD ReadLibraryVersion(const std::u16string& name, std::u16string* version) {
    kernel::UniqueFd file;
    if (const DWORD error = OpenLibraryFileForReading(name, &file); error != ERROR_SUCCESS) {
        return error;
    }
    constexpr std::string_view owner(HALDOR_LIBRARY_VERSION_NOTE_OWNER,
                                     sizeof(HALDOR_LIBRARY_VERSION_NOTE_OWNER));
    bool found = false;
    const DWORD error = ForEachElfNote(
        [&file](std::uint64_t offset, std::size_t size, std::vector<BYTE>* bytes) {
            return ReadAt(file.get(), offset, size, bytes);
        },
        kMaxNoteBytes,
        [&](std::string_view noteOwner, std::uint32_t type, std::span<const BYTE> text) {
            if (noteOwner != owner || type != HALDOR_LIBRARY_VERSION_NOTE_TYPE ||
                text.size() > kMaxLibraryVersionBytes) {
                return true;
            }
            std::string_view textView(reinterpret_cast<const char*>(text.data()), text.size());
            *version = Utf8ToUtf16(textView.substr(0, textView.find('\0')));
            found = true;
            return false;
        });
    if (error != ERROR_SUCCESS) {
        return error;
    }
    // A library without a version reads as one whose version module is not there, the code the
    // program reports for it.
    return found ? ERROR_SUCCESS : ERROR_MOD_NOT_FOUND;
}

}  // namespace haldor::module
