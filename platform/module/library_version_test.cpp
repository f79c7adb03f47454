#include "platform/module/library_version.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/module/test_libraries_test_support.h"

namespace {

using haldor::module::ReadLibraryVersion;
using haldor::module::testing::kLibrary42;
using haldor::module::testing::kLibrary7;
using haldor::module::testing::ScratchLibraries;

template <typename Number>
void Put(std::vector<BYTE>* bytes, std::size_t at, Number value) {
    std::memcpy(bytes->data() + at, &value, sizeof value);
}

// An ELF header with one note segment of `notes` right after the program header.
std::vector<BYTE> ElfWithNotes(const std::vector<BYTE>& notes) {
    std::vector<BYTE> file(64 + 56);
    std::memcpy(file.data(),
                "\x7F"
                "ELF\x02\x01\x01",
                7);
    Put<std::uint64_t>(&file, 0x20, 64);  // program headers at
    Put<std::uint16_t>(&file, 0x36, 56);
    Put<std::uint16_t>(&file, 0x38, 1);
    Put<std::uint32_t>(&file, 64, 4);                    // a note segment
    Put<std::uint64_t>(&file, 64 + 8, file.size());      // at
    Put<std::uint64_t>(&file, 64 + 0x20, notes.size());  // of size
    Put<std::uint64_t>(&file, 64 + 0x30, 4);             // aligned to
    file.insert(file.end(), notes.begin(), notes.end());
    return file;
}

std::vector<BYTE> Note(const char* owner, std::uint32_t ownerSize, std::uint32_t type,
                       const std::string& text) {
    std::vector<BYTE> note(12);
    Put<std::uint32_t>(&note, 0, ownerSize);
    Put<std::uint32_t>(&note, 4, static_cast<std::uint32_t>(text.size()));
    Put<std::uint32_t>(&note, 8, type);
    note.insert(note.end(), owner, owner + ownerSize);
    note.resize((note.size() + 3) / 4 * 4);
    note.insert(note.end(), text.begin(), text.end());
    note.resize((note.size() + 3) / 4 * 4);
    return note;
}

class LibraryVersionTest : public ::testing::Test {
protected:
    std::u16string Write(const std::string& name, const std::vector<BYTE>& bytes) {
        ScratchLibraries::Write(m_libraries.Folder() / name, bytes);
        return ScratchLibraries::ModelPath(m_libraries.Folder() / name);
    }
    ScratchLibraries m_libraries;
};

TEST_F(LibraryVersionTest, TheVersionComesFromTheFileWithoutRunningIt) {
    const std::u16string path = m_libraries.Place(kLibrary42, "versioned.dll");
    std::u16string version;
    EXPECT_EQ(ReadLibraryVersion(path, &version), ERROR_SUCCESS);
    EXPECT_EQ(version, u"4.2.0.1");
    EXPECT_FALSE(ScratchLibraries::Ran(42));
}

TEST_F(LibraryVersionTest, FilesWithoutAVersionSayWhy) {
    std::vector<BYTE> truncated = ScratchLibraries::Read(kLibrary42);
    truncated.resize(100);
    std::vector<BYTE> headersOutside = ElfWithNotes({});
    Put<std::uint64_t>(&headersOutside, 0x20, 1u << 30);
    Put<std::uint16_t>(&headersOutside, 0x38, 0xFFFF);
    std::vector<BYTE> notesOutside = ElfWithNotes({});
    Put<std::uint64_t>(&notesOutside, 64 + 0x20, 4096);
    const std::string versionText = "9.9";
    const struct {
        const char* what;
        std::u16string path;
        DWORD error;
    } cases[] = {
        {"no file", ScratchLibraries::ModelPath(m_libraries.Folder() / "missing.dll"),
         ERROR_MOD_NOT_FOUND},
        {"no version note", m_libraries.Place(kLibrary7, "plain.dll"), ERROR_NOT_FOUND},
        {"not a library", Write("text.dll", {'h', 'i'}), ERROR_BAD_EXE_FORMAT},
        {"cut short", Write("cut.dll", truncated), ERROR_BAD_EXE_FORMAT},
        {"program headers outside the file", Write("far.dll", headersOutside),
         ERROR_BAD_EXE_FORMAT},
        {"notes outside the file", Write("short.dll", notesOutside), ERROR_BAD_EXE_FORMAT},
        {"another owner's note", Write("owner.dll", ElfWithNotes(Note("Other", 6, 1, "1.0"))),
         ERROR_NOT_FOUND},
        {"a note whose text runs past the segment",
         Write("long.dll",
               [&] {
                   std::vector<BYTE> note = Note("Haldor", 7, 1, versionText);
                   Put<std::uint32_t>(&note, 4, 0x7FFFFFF0);
                   return ElfWithNotes(note);
               }()),
         ERROR_NOT_FOUND},
    };
    for (const auto& c : cases) {
        std::u16string version = u"unchanged";
        EXPECT_EQ(ReadLibraryVersion(c.path, &version), c.error) << c.what;
        EXPECT_EQ(version, u"unchanged") << c.what;
    }
}

TEST_F(LibraryVersionTest, ACraftedSegmentOfManyNotesIsWalkedOnce) {
    // Sixty-four kilobytes of empty notes ahead of the version: each is looked at once.
    std::vector<BYTE> notes;
    while (notes.size() < 64 * 1024 - 64) {
        const std::vector<BYTE> empty = Note("", 0, 7, "");
        notes.insert(notes.end(), empty.begin(), empty.end());
    }
    const std::vector<BYTE> version = Note("Haldor", 7, 1, std::string("5.0\0tail", 8));
    notes.insert(notes.end(), version.begin(), version.end());
    std::u16string text;
    EXPECT_EQ(ReadLibraryVersion(Write("many.dll", ElfWithNotes(notes)), &text), ERROR_SUCCESS);
    EXPECT_EQ(text, u"5.0");
}

}  // namespace
