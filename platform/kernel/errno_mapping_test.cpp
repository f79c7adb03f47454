#include "platform/kernel/errno_mapping.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace haldor::kernel {
namespace {

TEST(ErrnoMappingTest, FileErrorsHaveTheirOwnWin32Errors) {
    const struct {
        int error;
        DWORD win32;
    } cases[] = {
        {0, ERROR_SUCCESS},
        {ENOENT, ERROR_FILE_NOT_FOUND},
        {ENOTDIR, ERROR_PATH_NOT_FOUND},
        {EACCES, ERROR_ACCESS_DENIED},
        {EISDIR, ERROR_ACCESS_DENIED},
        {ENOSPC, ERROR_DISK_FULL},
        {EDQUOT, ERROR_DISK_FULL},
        {EFBIG, ERROR_FILE_TOO_LARGE},
        {EIO, ERROR_IO_DEVICE},
        {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
        {EDOM, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Win32ErrorFromErrno(c.error), c.win32) << c.error;
        EXPECT_EQ(HresultFromErrno(c.error), HRESULT_FROM_WIN32(c.win32)) << c.error;
    }
}

}  // namespace
}  // namespace haldor::kernel
