#include <gtest/gtest.h>

#include <thread>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"

TEST(HresultTest, FromWin32TakesLowBitsWithFacility7) {
    struct Case {
        DWORD error;
        HRESULT expected;
    } cases[] = {
        {0, S_OK},
        {ERROR_FILE_NOT_FOUND, MakeHresult(0x80070002)},
        {ERROR_ACCESS_DENIED, E_ACCESSDENIED},
        {ERROR_INVALID_PARAMETER, E_INVALIDARG},
        {ERROR_NOT_FOUND, MakeHresult(0x80070490)},
        {0x12345, MakeHresult(0x80072345)},
        {0x80004005, E_FAIL},  // already an HRESULT: passes unchanged
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HRESULT_FROM_WIN32(c.error), c.expected) << c.error;
    }
}

TEST(HresultTest, SucceededAndFailed) {
    EXPECT_TRUE(SUCCEEDED(S_OK));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_FALSE(SUCCEEDED(E_FAIL));
    EXPECT_TRUE(FAILED(E_POINTER));
    EXPECT_EQ(static_cast<std::uint32_t>(E_NOTIMPL), 0x80004001u);
    EXPECT_EQ(static_cast<std::uint32_t>(E_UNEXPECTED), 0x8000FFFFu);
}

TEST(LastErrorTest, IsPerThread) {
    SetLastError(ERROR_PIPE_BUSY);
    DWORD seen = 1;
    std::thread([&] { seen = GetLastError(); }).join();
    EXPECT_EQ(seen, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_PIPE_BUSY);
}

TEST(TypesTest, ColorrefIsBgr) {
    EXPECT_EQ(RGB(0x11, 0x22, 0x33), 0x00332211u);
    EXPECT_EQ(GetRValue(0x00332211u), 0x11);
    EXPECT_EQ(GetBValue(0x00332211u), 0x33);
}

TEST(GuidTest, OrdersByBytes) {
    GUID a = GUID_NULL, b = GUID_NULL;
    b.Data4[7] = 1;
    EXPECT_LT(a, b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(IsEqualGUID(a, GUID_NULL));
}
