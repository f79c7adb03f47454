#include "platform/files/file_aside.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/clock/clock_testing.h"
#include "platform/files/file_test_support.h"

namespace haldor::files {
namespace {

using testing::ScratchFolder;

constexpr SYSTEMTIME kMoment{2024, 3, 0, 9, 14, 5, 7, 0};

TEST(FileAsideTest, TheFileTakesANameAfterTheTimeAndNoneIsReplaced) {
    ManualClock clock;
    ASSERT_TRUE(ManualClock::SetLocalTime(kMoment));
    ScratchFolder folder;
    const auto file = folder / "bag.xml";
    const std::u16string path = ScratchFolder::ModelPath(file);
    const std::u16string first = path + u".bad-20240309-140507";
    const struct {
        const char* content;
        std::u16string aside;
    } cases[] = {{"<one", first}, {"<two", first + u"-2"}, {"<three", first + u"-3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        ScratchFolder::Write(file, c.content);
        std::u16string aside;
        ASSERT_EQ(SetFileAside(path, &aside), S_OK);
        EXPECT_EQ(aside, c.aside);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    EXPECT_EQ(ScratchFolder::Read(folder / "bag.xml.bad-20240309-140507"), "<one");
    EXPECT_EQ(ScratchFolder::Read(folder / "bag.xml.bad-20240309-140507-2"), "<two");
    EXPECT_EQ(ScratchFolder::Read(folder / "bag.xml.bad-20240309-140507-3"), "<three");
}

// Within one second the names run up to "-100"; once all are taken the file stays where it is.
TEST(FileAsideTest, TheLastNumberedNameIsTakenAndWhenAllAreTakenTheFileStays) {
    ManualClock clock;
    ASSERT_TRUE(ManualClock::SetLocalTime(kMoment));
    ScratchFolder folder;
    const auto file = folder / "bag.xml";
    const std::string first = "bag.xml.bad-20240309-140507";
    ScratchFolder::Write(folder / first, "taken");
    for (int number = 2; number <= 99; ++number) {
        ScratchFolder::Write(folder / (first + "-" + std::to_string(number)), "taken");
    }
    ScratchFolder::Write(file, "<last");
    std::u16string aside;
    ASSERT_EQ(SetFileAside(ScratchFolder::ModelPath(file), &aside), S_OK);
    EXPECT_EQ(ScratchFolder::Read(folder / (first + "-100")), "<last");

    ScratchFolder::Write(file, "<kept");
    aside = u"untouched";
    EXPECT_EQ(SetFileAside(ScratchFolder::ModelPath(file), &aside),
              HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(aside, u"untouched");
    EXPECT_EQ(ScratchFolder::Read(file), "<kept");
    EXPECT_FALSE(std::filesystem::exists(folder / (first + "-101")));
}

TEST(FileAsideTest, ALinkIsSetAsideItselfAndItsTargetStays) {
    ManualClock clock;
    ASSERT_TRUE(ManualClock::SetLocalTime(kMoment));
    ScratchFolder folder;
    ScratchFolder::Write(folder / "target.xml", "kept");
    ASSERT_EQ(symlink((folder / "target.xml").c_str(), (folder / "bag.xml").c_str()), 0);
    std::u16string aside;
    ASSERT_EQ(SetFileAside(ScratchFolder::ModelPath(folder / "bag.xml"), &aside), S_OK);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "bag.xml.bad-20240309-140507"));
    EXPECT_EQ(ScratchFolder::Read(folder / "target.xml"), "kept");
}

TEST(FileAsideTest, NothingThereIsNotFound) {
    ScratchFolder folder;
    std::u16string aside = u"untouched";
    EXPECT_EQ(SetFileAside(ScratchFolder::ModelPath(folder / "missing.xml"), &aside),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(aside, u"untouched");
    EXPECT_EQ(SetFileAside(u"C:\\bag.xml", &aside), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
}

}  // namespace
}  // namespace haldor::files
