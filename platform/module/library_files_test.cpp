#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/module/library_file_open.h"
#include "platform/module/modules.h"
#include "platform/module/test_libraries_test_support.h"

namespace {

// What a test library does while it starts or stops (test_library_answer.cpp), given its answer.
struct LibraryEvents {
    std::function<void(int answer)> started;
    std::function<void(int answer)> stopping;
};

LibraryEvents& Events() {
    static auto* events = new LibraryEvents;
    return *events;
}

}  // namespace

// Called by the test libraries' constructors and destructors.
extern "C" void HaldorTestLibraryStarted(int answer) {
    if (Events().started) {
        Events().started(answer);
    }
}

extern "C" void HaldorTestLibraryStopping(int answer) {
    if (Events().stopping) {
        Events().stopping(answer);
    }
}

namespace {

using haldor::module::testing::Answer;
using haldor::module::testing::kLibrary42;
using haldor::module::testing::kLibrary7;
using haldor::module::testing::ScratchLibraries;

std::size_t OpenDescriptors() {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                      std::filesystem::directory_iterator()));
}

class LibraryFilesTest : public ::testing::Test {
protected:
    void SetUp() override { SetLastError(ERROR_SUCCESS); }

    ScratchLibraries m_libraries;
};

TEST_F(LibraryFilesTest, LoadsAFileRunsItsExportAndFreesIt) {
    const std::u16string path = m_libraries.Place(kLibrary42, "answer.so");
    HMODULE module = LoadLibraryW(path.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(ScratchLibraries::Ran(42));
    EXPECT_EQ(Answer(module), 42);
    // The code lies in a copy of the file, which names the library it came from.
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(GetProcAddress(module, "TestLibraryAnswer")), &info),
              0);
    EXPECT_EQ(std::filesystem::read_symlink(info.dli_fname).string().rfind("/memfd:answer.so", 0),
              0u);

    EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    // The library calls setenv, so the loader could find it through the library's dependencies.
    EXPECT_EQ(GetProcAddress(module, "setenv"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(module, reinterpret_cast<const char*>(1)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetProcAddress(module, "TestLibraryAnswer"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// The copy the code lies in is named after the library file up to 200 characters of its name.
TEST_F(LibraryFilesTest, TheCopysNameKeepsTheFileNameUpToItsLimit) {
    constexpr std::size_t kMaxShown = 200;
    for (const std::size_t length : {kMaxShown, kMaxShown + 1}) {
        const std::string name = std::string(length - 3, 'n') + ".so";
        const std::u16string path = m_libraries.Place(kLibrary42, name);
        HMODULE module = LoadLibraryW(path.c_str());
        ASSERT_NE(module, nullptr) << length;
        Dl_info info{};
        ASSERT_NE(
            dladdr(reinterpret_cast<void*>(GetProcAddress(module, "TestLibraryAnswer")), &info), 0);
        const std::string copy = std::filesystem::read_symlink(info.dli_fname).string();
        EXPECT_EQ(copy.rfind("/memfd:" + name.substr(0, kMaxShown) + " (deleted)", 0), 0u)
            << length << ": " << copy;
        EXPECT_TRUE(FreeLibrary(module));
    }
}

TEST_F(LibraryFilesTest, ADllNameIsLookedForWithTheSoSuffix) {
    m_libraries.Place(kLibrary42, "plugin.so");
    for (const std::u16string& name :
         {ScratchLibraries::ModelPath(m_libraries.Folder() / "plugin.DLL"),
          ScratchLibraries::ModelPath(m_libraries.Folder()) + u"\\plugin.dll"}) {
        HMODULE module = LoadLibraryW(name.c_str());
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(Answer(module), 42);
        EXPECT_TRUE(FreeLibrary(module));
    }
}

TEST_F(LibraryFilesTest, OneFileGivesOneHandleAndEachFileItsOwn) {
    const std::u16string first = m_libraries.Place(kLibrary42, "first.so");
    const std::u16string second = m_libraries.Place(kLibrary7, "second.so");
    HMODULE a = LoadLibraryW(first.c_str());
    HMODULE again = LoadLibraryW(first.c_str());
    // Loaded while the first is in memory: must not be taken for it.
    HMODULE b = LoadLibraryW(second.c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(again, a);
    EXPECT_NE(b, a);
    EXPECT_EQ(Answer(a), 42);
    EXPECT_EQ(Answer(b), 7);

    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(Answer(again), 42) << "one load of two undone";
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_TRUE(FreeLibrary(b));
}

TEST_F(LibraryFilesTest, LoadsAndFreesInTurnKeepFilesApartAndLeaveNoDescriptors) {
    const std::u16string first = m_libraries.Place(kLibrary42, "first.so");
    const std::u16string second = m_libraries.Place(kLibrary7, "second.so");
    const std::size_t before = OpenDescriptors();
    for (int round = 0; round < 20; ++round) {
        HMODULE a = LoadLibraryW(first.c_str());
        ASSERT_EQ(Answer(a), 42);
        ASSERT_TRUE(FreeLibrary(a));
        HMODULE b = LoadLibraryW(second.c_str());
        ASSERT_EQ(Answer(b), 7);
        ASSERT_TRUE(FreeLibrary(b));
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

// A file system gives a deleted file's identity to the next new file once nothing holds the old
// one; new libraries placed after a loaded one was deleted are still each their own library.
TEST_F(LibraryFilesTest, NewFilesAfterALoadedOneWasDeletedAreTheirOwnLibraries) {
    HMODULE kept = LoadLibraryW(m_libraries.Place(kLibrary42, "kept.so").c_str());
    ASSERT_EQ(Answer(kept), 42);
    std::filesystem::remove(m_libraries.Folder() / "kept.so");
    for (int round = 0; round < 20; ++round) {
        const std::string name = "new" + std::to_string(round) + ".so";
        HMODULE added = LoadLibraryW(m_libraries.Place(kLibrary7, name).c_str());
        ASSERT_NE(added, nullptr) << "round " << round << ", error " << GetLastError();
        EXPECT_EQ(Answer(added), 7);
        EXPECT_TRUE(FreeLibrary(added));
        std::filesystem::remove(m_libraries.Folder() / name);
    }
    EXPECT_TRUE(FreeLibrary(kept));
}

// A library that loads another while it starts, and frees it while it stops, calls this layer
// from inside the loader; neither may wait for the other.
TEST_F(LibraryFilesTest, ALibraryMayLoadAndFreeLibrariesWhileItStartsAndStops) {
    const std::u16string outer = m_libraries.Place(kLibrary42, "outer.so");
    const std::u16string inner = m_libraries.Place(kLibrary7, "inner.so");
    HMODULE innerModule = nullptr;
    BOOL innerFreed = FALSE;
    Events().started = [&](int answer) {
        if (answer == 42) {
            innerModule = LoadLibraryW(inner.c_str());
        }
    };
    Events().stopping = [&](int answer) {
        if (answer == 42) {
            innerFreed = FreeLibrary(innerModule);
        }
    };

    HMODULE outerModule = LoadLibraryW(outer.c_str());
    ASSERT_NE(outerModule, nullptr);
    ASSERT_NE(innerModule, nullptr);
    EXPECT_EQ(Answer(innerModule), 7);
    EXPECT_TRUE(FreeLibrary(outerModule));
    Events() = {};
    EXPECT_TRUE(innerFreed);
    EXPECT_FALSE(FreeLibrary(innerModule)) << "its one load was undone by the outer library";
}

// What runs is the copy of the bytes taken when the file was opened; a file rewritten while it is
// loaded cannot be loaded again until the old bytes are gone, as its handle would run them.
TEST_F(LibraryFilesTest, AFileRewrittenWhileLoadedKeepsItsCodeAndIsRefusedUntilFreed) {
    const std::u16string path = m_libraries.Place(kLibrary42, "answer.so");
    HMODULE loaded = LoadLibraryW(path.c_str());
    ASSERT_EQ(Answer(loaded), 42);
    const std::vector<BYTE> other = ScratchLibraries::Read(kLibrary7);
    // In place, the same file: no new name, no new inode.
    std::ofstream(m_libraries.Folder() / "answer.so", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(other.data()),
               static_cast<std::streamsize>(other.size()));

    EXPECT_EQ(Answer(loaded), 42);
    EXPECT_EQ(LoadLibraryW(path.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(ScratchLibraries::Ran(7));

    EXPECT_TRUE(FreeLibrary(loaded));
    HMODULE reloaded = LoadLibraryW(path.c_str());
    ASSERT_NE(reloaded, nullptr) << GetLastError();
    EXPECT_EQ(Answer(reloaded), 7);
    EXPECT_TRUE(FreeLibrary(reloaded));
}

TEST_F(LibraryFilesTest, RefusesFilesThatAreMissingUnsafeOrNoLibrary) {
    const std::filesystem::path open = m_libraries.Root() / "open";
    std::filesystem::create_directory(open);
    ScratchLibraries::Write(open / "in_open_folder.so", ScratchLibraries::Read(kLibrary7));
    chmod(open.c_str(), 0777);
    std::filesystem::create_symlink(m_libraries.Folder() / "safe.so",
                                    m_libraries.Folder() / "link.so");
    std::filesystem::create_directory_symlink(m_libraries.Folder(),
                                              m_libraries.Root() / "linked_folder");
    m_libraries.Place(kLibrary7, "safe.so");
    ScratchLibraries::Write(m_libraries.Folder() / "text.so", {'n', 'o', 't', ' ', 'E', 'L', 'F'});
    // Sparse: the size is claimed without the disk space.
    const std::filesystem::path huge = m_libraries.Folder() / "huge.so";
    ScratchLibraries::Write(huge, {});
    std::filesystem::resize_file(huge, haldor::module::kMaxLibraryFileBytes + 1);

    const struct {
        const char* what;
        std::u16string name;
        DWORD error;
    } cases[] = {
        {"missing", ScratchLibraries::ModelPath(m_libraries.Folder() / "missing.so"),
         ERROR_MOD_NOT_FOUND},
        {"missing folder", ScratchLibraries::ModelPath(m_libraries.Root() / "none" / "x.so"),
         ERROR_MOD_NOT_FOUND},
        {"relative", u"libraries/safe.so", ERROR_MOD_NOT_FOUND},
        {"empty", u"", ERROR_MOD_NOT_FOUND},
        {"drive form", u"C:\\libraries\\safe.dll", ERROR_PATH_NOT_FOUND},
        {"writable by all", m_libraries.Place(kLibrary7, "all.so", 0666), ERROR_ACCESS_DENIED},
        {"writable by the group", m_libraries.Place(kLibrary7, "group.so", 0664),
         ERROR_ACCESS_DENIED},
        {"folder writable by all", ScratchLibraries::ModelPath(open / "in_open_folder.so"),
         ERROR_ACCESS_DENIED},
        {"symbolic link", ScratchLibraries::ModelPath(m_libraries.Folder() / "link.so"),
         ERROR_ACCESS_DENIED},
        {"folder that is a symbolic link",
         ScratchLibraries::ModelPath(m_libraries.Root() / "linked_folder" / "safe.so"),
         ERROR_ACCESS_DENIED},
        {"a folder", ScratchLibraries::ModelPath(open), ERROR_ACCESS_DENIED},
        {"no library", ScratchLibraries::ModelPath(m_libraries.Folder() / "text.so"),
         ERROR_BAD_EXE_FORMAT},
        {"larger than any library taken", ScratchLibraries::ModelPath(huge), ERROR_FILE_TOO_LARGE},
    };
    for (const auto& c : cases) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(LoadLibraryW(c.name.c_str()), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    EXPECT_FALSE(ScratchLibraries::Ran(7));
}

}  // namespace
