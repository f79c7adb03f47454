#include "platform/ipc/sections.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/ipc/ipc_testing.h"
#include "platform/kernel/runtime_folder.h"
#include "platform/kernel/unique_fd.h"

namespace {

namespace fs = std::filesystem;

std::u16string UniqueSectionName(const char* tag) {
    static int counter = 0;
    std::string name = "ipc-test-section-" + std::to_string(++counter) + "-" + tag;
    return std::u16string(name.begin(), name.end());
}

std::string SectionPath(const std::u16string& name) {
    haldor::kernel::RuntimeFolder folder;
    EXPECT_EQ(haldor::kernel::RuntimeFolder::Open(&folder), ERROR_SUCCESS);
    return folder.path() + "/" + haldor::kernel::ObjectFileName("section", name);
}

HANDLE CreateSection(const std::u16string& name, DWORD size, DWORD protect = PAGE_READWRITE) {
    return CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, protect, 0, size, name.c_str());
}

// Whether the process may write to `address`, asked without touching it: the kernel refuses
// to read into memory that is not writable.
bool IsWritable(void* address) {
    haldor::kernel::UniqueFd zero(open("/dev/zero", O_RDONLY | O_CLOEXEC));
    return read(zero.get(), address, 1) == 1;
}

TEST(Sections, CreateOpenMapAndSize) {
    const std::u16string name = UniqueSectionName("basic");
    HANDLE created = CreateSection(name, 5000);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    ULONGLONG size = 0;
    EXPECT_TRUE(GetSectionSize(created, &size));
    EXPECT_EQ(size, 5000u);
    auto* writer = static_cast<char*>(MapViewOfFile(created, FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer[4999], 0) << "a new section is zero-filled";
    std::memcpy(writer, "shared", 6);

    HANDLE opened = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(GetSectionSize(opened, &size));
    EXPECT_EQ(size, 5000u);
    auto* reader = static_cast<const char*>(MapViewOfFile(opened, FILE_MAP_READ, 0, 0, 6));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(std::string(reader, 6), "shared");

    HANDLE again = CreateSection(name, 100);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(GetSectionSize(again, &size));
    EXPECT_EQ(size, 5000u) << "the existing section keeps its size";

    EXPECT_TRUE(UnmapViewOfFile(reader));
    EXPECT_TRUE(UnmapViewOfFile(writer));
    EXPECT_FALSE(UnmapViewOfFile(writer));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
    CloseHandle(again);
    CloseHandle(opened);
    CloseHandle(created);
}

TEST(Sections, NameGoesWithTheCreatorsLastHandle) {
    const std::u16string name = UniqueSectionName("lifetime");
    HANDLE created = CreateSection(name, 4096);
    ASSERT_NE(created, nullptr);
    auto* view = static_cast<char*>(MapViewOfFile(created, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    CloseHandle(created);
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    view[0] = 1;  // the view outlives the handle
    EXPECT_TRUE(UnmapViewOfFile(view));
}

TEST(Sections, MissingSectionIsErrorTwo) {
    SetLastError(0);
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, u"ipc-test-section-never-created"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Sections, ReadOnlyViewsCannotBeWritten) {
    const std::u16string name = UniqueSectionName("protection");
    HANDLE created = CreateSection(name, 4096);
    ASSERT_NE(created, nullptr);
    void* writable = MapViewOfFile(created, FILE_MAP_WRITE, 0, 0, 0);
    void* readOnly = MapViewOfFile(created, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(writable, nullptr);
    ASSERT_NE(readOnly, nullptr);
    EXPECT_TRUE(IsWritable(writable));
    EXPECT_FALSE(IsWritable(readOnly));

    HANDLE opened = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(MapViewOfFile(opened, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    HANDLE readOnlySection = CreateSection(UniqueSectionName("read-only"), 4096, PAGE_READONLY);
    ASSERT_NE(readOnlySection, nullptr);
    EXPECT_EQ(MapViewOfFile(readOnlySection, FILE_MAP_ALL_ACCESS, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    UnmapViewOfFile(writable);
    UnmapViewOfFile(readOnly);
    CloseHandle(readOnlySection);
    CloseHandle(opened);
    CloseHandle(created);
}

TEST(Sections, ViewsStayInsideTheSection) {
    HANDLE section = CreateSection(UniqueSectionName("bounds"), 2 * kSectionViewGranularity);
    ASSERT_NE(section, nullptr);
    struct Case {
        DWORD offset;
        SIZE_T bytes;
        DWORD error;  // ERROR_SUCCESS: the view is made
    };
    const Case cases[] = {
        {0, 2 * kSectionViewGranularity, ERROR_SUCCESS},
        {kSectionViewGranularity, 0, ERROR_SUCCESS},
        {kSectionViewGranularity, kSectionViewGranularity, ERROR_SUCCESS},
        {0, 2 * kSectionViewGranularity + 1, ERROR_ACCESS_DENIED},
        {kSectionViewGranularity, kSectionViewGranularity + 1, ERROR_ACCESS_DENIED},
        {2 * kSectionViewGranularity, 0, ERROR_ACCESS_DENIED},
        {4096, 1, ERROR_MAPPED_ALIGNMENT},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        void* view = MapViewOfFile(section, FILE_MAP_READ, 0, c.offset, c.bytes);
        EXPECT_EQ(view != nullptr, c.error == ERROR_SUCCESS) << c.offset << " " << c.bytes;
        if (view != nullptr) {
            UnmapViewOfFile(view);
        } else {
            EXPECT_EQ(GetLastError(), c.error) << c.offset << " " << c.bytes;
        }
    }
    EXPECT_EQ(MapViewOfFile(section, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(section);
}

TEST(Sections, FilesThatAreNotOurSectionsAreMissing) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> plant;
    };
    const Case cases[] = {
        {"readable by others",
         [](const std::string& path) {
             haldor::kernel::UniqueFd fd(open(path.c_str(), O_CREAT | O_WRONLY, 0600));
             ASSERT_EQ(ftruncate(fd.get(), 4096), 0);
             ASSERT_EQ(fchmod(fd.get(), 0644), 0);
         }},
        {"a symbolic link",
         [](const std::string& path) {
             const std::string target = path + ".target";
             haldor::kernel::UniqueFd fd(open(target.c_str(), O_CREAT | O_WRONLY, 0600));
             ASSERT_EQ(ftruncate(fd.get(), 4096), 0);
             ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
         }},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"a folder", [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); }},
    };
    for (const Case& c : cases) {
        const std::u16string name = UniqueSectionName("planted");
        c.plant(SectionPath(name));
        SetLastError(0);
        EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << c.what;
        EXPECT_EQ(CreateSection(name, 4096), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << c.what;
    }
}

TEST(Sections, SectionOfAnotherUserIsMissing) {
    const std::u16string name = UniqueSectionName("foreign");
    HANDLE created = CreateSection(name, 4096);
    ASSERT_NE(created, nullptr);
    {
        ipc_testing::ScopedTrustedUid foreign(getuid() + 1);
        EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    }
    HANDLE opened = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
    EXPECT_NE(opened, nullptr);
    CloseHandle(opened);
    CloseHandle(created);
}

TEST(Sections, NamesStayInsideTheRuntimeFolder) {
    haldor::kernel::RuntimeFolder runtime;
    ASSERT_EQ(haldor::kernel::RuntimeFolder::Open(&runtime), ERROR_SUCCESS);
    const std::string& folder = runtime.path();
    const std::u16string names[] = {u"..", u"../../ipc-test-escaped", u"/tmp/ipc-test-abs",
                                    u"Local\\ipc-test-\u00e9\U0001F600"};
    for (const std::u16string& name : names) {
        HANDLE section = CreateSection(name, 4096);
        ASSERT_NE(section, nullptr);
        const fs::path path = SectionPath(name);
        EXPECT_EQ(path.parent_path(), fs::path(folder));
        EXPECT_TRUE(fs::is_regular_file(path));
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        CloseHandle(section);
    }
    EXPECT_FALSE(fs::exists("/tmp/ipc-test-abs"));
    EXPECT_FALSE(fs::exists(fs::path(folder).parent_path().parent_path() / "ipc-test-escaped"));
}

TEST(Sections, ReadCopiesTheFirstBytesOfTheSection) {
    const std::u16string name = UniqueSectionName("read");
    HANDLE created = CreateSection(name, 10000);
    ASSERT_NE(created, nullptr);
    auto* view = static_cast<BYTE*>(MapViewOfFile(created, FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 10000; ++i) {
        view[i] = static_cast<BYTE>(i * 7);
    }
    HANDLE opened = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
    ASSERT_NE(opened, nullptr);

    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadSection(opened, 10000, &bytes));
    EXPECT_EQ(bytes, std::vector<BYTE>(view, view + 10000));
    ASSERT_TRUE(ReadSection(opened, 3, &bytes));
    EXPECT_EQ(bytes, std::vector<BYTE>(view, view + 3));
    view[0] = 99;
    EXPECT_EQ(bytes[0], 0) << "a copy, not a view";

    EXPECT_FALSE(ReadSection(opened, 10001, &bytes));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(bytes.size(), 3u) << "untouched on failure";
    EXPECT_FALSE(ReadSection(opened, 1, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(ReadSection(nullptr, 1, &bytes));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    UnmapViewOfFile(view);
    CloseHandle(opened);
    CloseHandle(created);
}

// A view of a file that shrank faults (SIGBUS) where it lies past the new end; a read of the
// file only comes up short.
TEST(Sections, ASectionCutWhileItIsReadFailsTheRead) {
    const std::u16string name = UniqueSectionName("cut");
    const DWORD size = 4 * kSectionViewGranularity;
    HANDLE created = CreateSection(name, size);
    ASSERT_NE(created, nullptr);
    HANDLE opened = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
    ASSERT_NE(opened, nullptr);
    std::vector<BYTE> bytes;
    {
        ipc_testing::ScopedSectionCutWhileRead cut(100);
        EXPECT_FALSE(ReadSection(opened, size, &bytes));
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    }
    ULONGLONG now = 0;
    ASSERT_TRUE(GetSectionSize(opened, &now));
    EXPECT_EQ(now, 100u) << "the peer's cut took place";
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(ReadSection(opened, 100, &bytes));
    CloseHandle(opened);
    CloseHandle(created);
}

TEST(Sections, ANewSectionHasItsSpaceAllocated) {
    const std::u16string name = UniqueSectionName("allocated");
    const DWORD size = 1 << 20;
    HANDLE section = CreateSection(name, size);
    ASSERT_NE(section, nullptr);
    struct stat st {};
    ASSERT_EQ(stat(SectionPath(name).c_str(), &st), 0);
    EXPECT_GE(static_cast<ULONGLONG>(st.st_blocks) * 512, size) << "not a sparse file";
    CloseHandle(section);
}

// Lowers the file size limit, the way a full folder refuses space, for its own lifetime.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) : oldHandler_(signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t oldHandler_;
};

TEST(Sections, NoRoomForASectionFailsItsCreationAndLeavesNoFile) {
    const std::u16string name = UniqueSectionName("no-room");
    const std::string path = SectionPath(name);
    ScopedFileSizeLimit limit(64 << 10);
    SetLastError(0);
    EXPECT_EQ(CreateSection(name, 1 << 20), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_FALSE(fs::exists(path));
    SetLastError(0);
    EXPECT_EQ(
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1 << 20, nullptr),
        nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

TEST(Sections, UnnamedSectionsAndBadArguments) {
    HANDLE unnamed =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100, nullptr);
    ASSERT_NE(unnamed, nullptr);
    auto* view = static_cast<char*>(MapViewOfFile(unnamed, FILE_MAP_WRITE, 0, 0, 100));
    ASSERT_NE(view, nullptr);
    view[99] = 7;
    EXPECT_TRUE(UnmapViewOfFile(view));
    CloseHandle(unnamed);

    struct Case {
        HANDLE file;
        DWORD protect;
        DWORD size;
        DWORD error;
    };
    const Case cases[] = {
        {INVALID_HANDLE_VALUE, PAGE_READWRITE, 0, ERROR_INVALID_PARAMETER},
        {INVALID_HANDLE_VALUE, 0x40 /* execute */, 100, ERROR_INVALID_PARAMETER},
        {nullptr, PAGE_READWRITE, 100, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CreateFileMappingW(c.file, nullptr, c.protect, 0, c.size, u"ipc-test-bad"),
                  nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    ULONGLONG size = 0;
    EXPECT_FALSE(GetSectionSize(nullptr, &size));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(MapViewOfFile(nullptr, FILE_MAP_READ, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
