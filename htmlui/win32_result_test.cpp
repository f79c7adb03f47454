#include "htmlui/win32_result.h"

#include <gtest/gtest.h>

namespace {

TEST(Win32Result, AFailureIsAFailureWhateverTheLastErrorSays) {
    struct Case {
        BOOL succeeded;
        DWORD lastError;
        HRESULT expected;
    };
    const Case cases[] = {
        {TRUE, 5, S_OK},
        {FALSE, 5, static_cast<HRESULT>(0x80070005)},
        {FALSE, 0x12345, static_cast<HRESULT>(0x80072345)},
        // An error that already is an HRESULT stays as it is.
        {FALSE, 0x80040217, static_cast<HRESULT>(0x80040217)},
        // The call failed but left no error: still a failure.
        {FALSE, 0, E_FAIL},
    };
    for (const Case& test : cases) {
        SetLastError(test.lastError);
        EXPECT_EQ(HResultFromWin32Result(test.succeeded), test.expected) << test.lastError;
    }
}

}  // namespace
