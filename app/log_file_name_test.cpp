#include "app/log_file_name.h"

#include <gtest/gtest.h>

namespace {

TEST(LogFilePathTest, PlacesRelativeNamesInTheFolderAndFillsTheTime) {
    SYSTEMTIME now{};
    now.wYear = 2007;
    now.wMonth = 3;
    now.wDay = 9;
    now.wHour = 8;
    now.wMinute = 5;
    now.wSecond = 4;
    const struct {
        const char16_t* name;
        const char16_t* expected;
    } cases[] = {
        {u"run.log", u"/home/u\\run.log"},
        {u"%DATE.log", u"/home/u\\070309.log"},
        {u"logs\\%DATE-%TIME.log", u"/home/u\\logs\\070309-080504.log"},
        {u"%DATE%DATE", u"/home/u\\070309070309"},
        {u"/var/log/%TIME.log", u"/var/log/080504.log"},
        {u"\\tmp\\a.log", u"\\tmp\\a.log"},
        // A drive form is kept whole, for the file layer to refuse, never put in the folder.
        {u"C:\\a.log", u"C:\\a.log"},
        // Only the exact upper-case placeholders are filled.
        {u"%date.log", u"/home/u\\%date.log"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogFilePath(c.name, u"/home/u", now), CString(c.expected))
            << CStringA(c.name).GetString();
    }
    EXPECT_EQ(LogFilePath(u"%DATE.log", u"/x/%DATE", now), CString(u"/x/%DATE\\070309.log"))
        << "the folder is not filled in";
}

}  // namespace
