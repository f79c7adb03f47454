#include "platform/module/library_version.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/module/elf_notes_test_support.h"
#include "platform/module/test_libraries_test_support.h"
#include "platform/text/convert.h"

namespace {

using haldor::module::ReadLibraryVersion;
using haldor::module::testing::kLibrary42;
using haldor::module::testing::kLibrary7;
using haldor::module::testing::ScratchLibraries;

using haldor::module::testing::ElfWithNotes;
using haldor::module::testing::ElfWithNoteSegments;
using haldor::module::testing::kElfHeaderBytes;
using haldor::module::testing::kElfProgramHeaderBytes;
using haldor::module::testing::Note;

template <typename Number>
void Put(std::vector<BYTE>* bytes, std::size_t at, Number value) {
    haldor::module::testing::PutLittleEndian(bytes, at, value);
}

// Empty notes of another kind, `bytes` of them.
std::vector<BYTE> EmptyNotes(std::size_t bytes) {
    std::vector<BYTE> notes;
    const std::vector<BYTE> empty = Note("", 0, 7, "");
    while (notes.size() + empty.size() <= bytes) {
        notes.insert(notes.end(), empty.begin(), empty.end());
    }
    return notes;
}

class LibraryVersionTest : public ::testing::Test {
protected:
    std::u16string Write(const std::string& name, const std::vector<BYTE>& bytes) {
        ScratchLibraries::Write(m_libraries.Folder() / name, bytes);
        return ScratchLibraries::ModelPath(m_libraries.Folder() / name);
    }
    std::u16string PathOf(const std::string& name) const {
        return ScratchLibraries::ModelPath(m_libraries.Folder() / name);
    }
    ScratchLibraries m_libraries;
};

TEST_F(LibraryVersionTest, TheVersionComesFromTheFileWithoutRunningIt) {
    m_libraries.Place(kLibrary42, "versioned.so");
    // Read from the file the loader would load for each of these names.
    for (const std::u16string& name :
         {PathOf("versioned.so"), PathOf("versioned.dll"), PathOf("versioned.DLL"),
          ScratchLibraries::ModelPath(m_libraries.Folder()) + u"\\versioned.dll"}) {
        std::u16string version;
        EXPECT_EQ(ReadLibraryVersion(name, &version), ERROR_SUCCESS) << Utf16ToUtf8(name);
        EXPECT_EQ(version, u"4.2.0.1") << Utf16ToUtf8(name);
    }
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
    // A library file under the name it was written for: the loader looks for "dllonly.so".
    m_libraries.Place(kLibrary42, "dllonly.dll");
    const struct {
        const char* what;
        std::u16string path;
        DWORD error;
    } cases[] = {
        {"no file", PathOf("missing.dll"), ERROR_MOD_NOT_FOUND},
        {"only the name the loader does not open", PathOf("dllonly.dll"), ERROR_MOD_NOT_FOUND},
        {"a relative name", u"libraries/versioned.so", ERROR_MOD_NOT_FOUND},
        {"an empty name", u"", ERROR_MOD_NOT_FOUND},
        {"a drive form", u"C:\\libraries\\versioned.dll", ERROR_PATH_NOT_FOUND},
        {"no version note", m_libraries.Place(kLibrary7, "plain.so"), ERROR_MOD_NOT_FOUND},
        {"not a library", Write("text.so", {'h', 'i'}), ERROR_BAD_EXE_FORMAT},
        {"cut short", Write("cut.so", truncated), ERROR_BAD_EXE_FORMAT},
        {"program headers outside the file", Write("far.so", headersOutside), ERROR_BAD_EXE_FORMAT},
        {"notes outside the file", Write("short.so", notesOutside), ERROR_BAD_EXE_FORMAT},
        {"another owner's note", Write("owner.so", ElfWithNotes(Note("Other", 6, 1, "1.0"))),
         ERROR_MOD_NOT_FOUND},
        {"a note whose text runs past the segment",
         Write("long.so",
               [&] {
                   std::vector<BYTE> note = Note("Haldor", 7, 1, versionText);
                   Put<std::uint32_t>(&note, 4, 0x7FFFFFF0);
                   return ElfWithNotes(note);
               }()),
         ERROR_MOD_NOT_FOUND},
    };
    for (const auto& c : cases) {
        std::u16string version = u"unchanged";
        EXPECT_EQ(ReadLibraryVersion(c.path, &version), c.error) << c.what;
        EXPECT_EQ(version, u"unchanged") << c.what;
    }
}

TEST_F(LibraryVersionTest, AVersionTextIsReadUpToItsLimitAndRefusedOnePast) {
    const std::string longest(haldor::module::kMaxLibraryVersionBytes, '7');
    std::u16string version;
    EXPECT_EQ(ReadLibraryVersion(Write("longest.so", ElfWithNotes(Note("Haldor", 7, 1, longest))),
                                 &version),
              ERROR_SUCCESS);
    EXPECT_EQ(version, Utf8ToUtf16(longest));

    version = u"unchanged";
    EXPECT_EQ(ReadLibraryVersion(
                  Write("longer.so", ElfWithNotes(Note("Haldor", 7, 1, longest + "7"))), &version),
              ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(version, u"unchanged");
}

TEST_F(LibraryVersionTest, ACraftedSegmentOfManyNotesIsWalkedOnce) {
    // Sixty-four kilobytes of empty notes ahead of the version: each is looked at once.
    std::vector<BYTE> notes = EmptyNotes(64 * 1024 - 64);
    const std::vector<BYTE> version = Note("Haldor", 7, 1, std::string("5.0\0tail", 8));
    notes.insert(notes.end(), version.begin(), version.end());
    std::u16string text;
    EXPECT_EQ(ReadLibraryVersion(Write("many.so", ElfWithNotes(notes)), &text), ERROR_SUCCESS);
    EXPECT_EQ(text, u"5.0");
}

TEST_F(LibraryVersionTest, NoteReadingStopsAtItsBudget) {
    const std::vector<BYTE> version = Note("Haldor", 7, 1, "6.0");
    std::u16string text = u"unchanged";
    // Notes ahead of the version that use up all the note bytes one file may have read.
    EXPECT_EQ(ReadLibraryVersion(
                  Write("spent.so", ElfWithNoteSegments({EmptyNotes(64 * 1024), version})), &text),
              ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(text, u"unchanged");
    // Up to the budget, the version after them is found.
    EXPECT_EQ(
        ReadLibraryVersion(
            Write("within.so", ElfWithNoteSegments({EmptyNotes(64 * 1024 - 64), version})), &text),
        ERROR_SUCCESS);
    EXPECT_EQ(text, u"6.0");
}

// Outside input: every program header an ELF file can have, each naming the same segment of 64
// KiB of notes. Without a budget over all segments together the file would be read 65535 times.
TEST_F(LibraryVersionTest, ManyHeadersNamingOneLargeSegmentAreReadOnce) {
    std::vector<BYTE> file = ElfWithNotes(EmptyNotes(64 * 1024));
    const std::vector<BYTE> header(file.begin() + kElfHeaderBytes,
                                   file.begin() + kElfHeaderBytes + kElfProgramHeaderBytes);
    const std::vector<BYTE> notes(file.begin() + kElfHeaderBytes + kElfProgramHeaderBytes,
                                  file.end());
    file.resize(kElfHeaderBytes);
    Put<std::uint16_t>(&file, 0x38, 0xFFFF);
    const std::uint64_t notesAt = kElfHeaderBytes + 0xFFFF * kElfProgramHeaderBytes;
    for (int i = 0; i < 0xFFFF; ++i) {
        file.insert(file.end(), header.begin(), header.end());
        Put<std::uint64_t>(&file, file.size() - kElfProgramHeaderBytes + 8, notesAt);
    }
    file.insert(file.end(), notes.begin(), notes.end());
    std::u16string text = u"unchanged";
    EXPECT_EQ(ReadLibraryVersion(Write("headers.so", file), &text), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(text, u"unchanged");
}

}  // namespace
