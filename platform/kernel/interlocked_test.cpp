#include "platform/kernel/interlocked.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(InterlockedTest, AnswersTheNewOrThePreviousValueAsThePlatformDoes) {
    volatile LONG value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6);       // new value
    EXPECT_EQ(InterlockedDecrement(&value), 5);       // new value
    EXPECT_EQ(InterlockedExchange(&value, 9), 5);     // previous value
    EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 9);  // previous value
    EXPECT_EQ(value, 12);
    EXPECT_EQ(InterlockedCompareExchange(&value, 100, 1), 12);  // no match: unchanged
    EXPECT_EQ(value, 12);
    EXPECT_EQ(InterlockedCompareExchange(&value, 100, 12), 12);  // match: stored
    EXPECT_EQ(value, 100);

    ULONG counter = 0;                                       // neither volatile nor signed
    EXPECT_EQ(InterlockedDecrement(&counter), 0xFFFFFFFFu);  // unsigned wraps
    EXPECT_EQ(InterlockedExchange(&counter, 0), 0xFFFFFFFFu);
    EXPECT_EQ(InterlockedCompareExchange(&counter, 7, 0), 0u);
    EXPECT_EQ(counter, 7u);

    volatile LONG64 wide = 0xFFFFFFFFll;
    EXPECT_EQ(InterlockedIncrement64(&wide), 0x100000000ll);  // no 32-bit truncation
    EXPECT_EQ(InterlockedExchangeAdd64(&wide, 0x100000000ll), 0x100000000ll);
    EXPECT_EQ(wide, 0x200000000ll);
    EXPECT_EQ(InterlockedCompareExchange64(&wide, 1, 0x200000000ll), 0x200000000ll);
    EXPECT_EQ(InterlockedExchange64(&wide, 2), 1);
    EXPECT_EQ(InterlockedDecrement64(&wide), 1);

    int a = 0;
    int b = 0;
    PVOID volatile pointer = &a;
    EXPECT_EQ(InterlockedExchangePointer(&pointer, &b), &a);
    EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, nullptr, &a), &b);  // no match
    EXPECT_EQ(pointer, &b);
    EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, nullptr, &b), &b);
    EXPECT_EQ(pointer, nullptr);
}

TEST(InterlockedTest, ConcurrentChangesAreNeverLost) {
    volatile LONG count = 0;
    volatile LONG64 sum = 0;
    constexpr int kThreads = 4;
    constexpr int kRounds = 100000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                InterlockedIncrement(&count);
                InterlockedExchangeAdd64(&sum, 3);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(count, kThreads * kRounds);
    EXPECT_EQ(sum, 3ll * kThreads * kRounds);
}

}  // namespace
