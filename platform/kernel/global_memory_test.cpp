#include "platform/kernel/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/hresult.h"
#include "platform/kernel/global_memory_testing.h"

namespace {

TEST(GlobalMemoryTest, MovableBlockLocksToItsBytesAndCountsLocks) {
    HGLOBAL memory = GlobalAlloc(GHND, 6);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(GlobalSize(memory), 6u);
    auto* bytes = static_cast<BYTE*>(GlobalLock(memory));
    ASSERT_NE(bytes, nullptr);
    EXPECT_NE(static_cast<void*>(bytes), memory);
    EXPECT_EQ(bytes[5], 0);  // GMEM_ZEROINIT
    std::memcpy(bytes, "hello", 6);
    EXPECT_EQ(GlobalLock(memory), bytes);  // the same block each time
    EXPECT_TRUE(GlobalUnlock(memory));
    SetLastError(1234);
    EXPECT_FALSE(GlobalUnlock(memory));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_FALSE(GlobalUnlock(memory));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(memory)), "hello");
    GlobalUnlock(memory);
    EXPECT_EQ(GlobalFree(memory), nullptr);
}

TEST(GlobalMemoryTest, FixedBlockHandleIsItsAddress) {
    HGLOBAL memory = GlobalAlloc(GPTR, 4);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(GlobalLock(memory), memory);
    EXPECT_EQ(*static_cast<DWORD*>(memory), 0u);
    GlobalUnlock(memory);
    EXPECT_EQ(GlobalFree(memory), nullptr);
}

TEST(GlobalMemoryTest, StaleHandlesAndBadRequestsFailCleanly) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 1);
    ASSERT_EQ(GlobalFree(memory), nullptr);
    HGLOBAL next = GlobalAlloc(GMEM_MOVEABLE, 1);
    EXPECT_NE(next, memory);  // never reused
    EXPECT_EQ(GlobalFree(memory), memory);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GlobalLock(memory), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GlobalSize(memory), 0u);
    EXPECT_FALSE(GlobalUnlock(memory));
    GlobalFree(next);

    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, kGlobalMemoryLimit + 1), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(GlobalAlloc(0x8000, 1), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(GlobalMemoryTest, LiveBlocksAreCountedUntilFreed) {
    const std::size_t before = global_memory_testing::LiveBlockCount();
    HGLOBAL movable = GlobalAlloc(GMEM_MOVEABLE, 8);
    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 8);
    EXPECT_EQ(global_memory_testing::LiveBlockCount(), before + 2);
    EXPECT_EQ(GlobalFree(movable), nullptr);
    EXPECT_EQ(GlobalFree(fixed), nullptr);
    EXPECT_EQ(global_memory_testing::LiveBlockCount(), before);
}

}  // namespace
