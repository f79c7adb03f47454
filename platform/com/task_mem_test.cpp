#include "platform/com/task_mem.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(TaskMemTest, AllocatesEvenZeroBytes) {
    void* empty = CoTaskMemAlloc(0);
    void* other = CoTaskMemAlloc(0);
    EXPECT_NE(empty, nullptr);
    EXPECT_NE(empty, other);
    CoTaskMemFree(empty);
    CoTaskMemFree(other);
    CoTaskMemFree(nullptr);
}

TEST(TaskMemTest, ReallocKeepsTheContents) {
    auto* block = static_cast<char*>(CoTaskMemRealloc(nullptr, 4));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abc", 4);
    block = static_cast<char*>(CoTaskMemRealloc(block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "abc");
    block[4095] = 'z';  // the whole new size is usable
    block = static_cast<char*>(CoTaskMemRealloc(block, 2));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, "ab", 2), 0);
    // A zero size frees the block (the leak checker would see it otherwise).
    EXPECT_EQ(CoTaskMemRealloc(block, 0), nullptr);
}

}  // namespace
