// The buffers a writer hands between its threads: a buffer that comes back is the next one
// handed out, a size change releases the old size, and no more than the limit is kept.
#include "engines/mediagraph/buffer_pool.h"

#include <gtest/gtest.h>

namespace haldor::mediagraph {
namespace {

TEST(BufferPoolTest, ABufferGivenBackIsHandedOutAgainAtTheSizeAsked) {
    BufferPool<int> pool(4);
    std::vector<int> first = pool.Take(100);
    ASSERT_EQ(first.size(), 100u);
    const int* memory = first.data();
    pool.Give(std::move(first));
    EXPECT_EQ(pool.Kept(), 1u);

    // A little smaller, as sound blocks vary from tick to tick: the same memory.
    std::vector<int> again = pool.Take(90);
    EXPECT_EQ(again.data(), memory);
    EXPECT_EQ(again.size(), 90u);
    EXPECT_EQ(pool.Kept(), 0u);
}

TEST(BufferPoolTest, ASizeChangeReleasesTheBuffersOfTheOldSize) {
    struct Case {
        const char* name;
        std::size_t next;
    };
    const Case cases[] = {{"larger", 101}, {"less than half", 49}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BufferPool<int> pool(4);
        std::vector<int> a = pool.Take(100);
        std::vector<int> b = pool.Take(100);
        pool.Give(std::move(a));
        pool.Give(std::move(b));
        ASSERT_EQ(pool.Kept(), 2u);
        std::vector<int> resized = pool.Take(c.next);
        EXPECT_EQ(resized.size(), c.next);
        EXPECT_EQ(pool.Kept(), 0u);
    }
}

TEST(BufferPoolTest, KeepsNoMoreThanItsLimit) {
    BufferPool<int> pool(2);
    std::vector<std::vector<int>> taken;
    for (int i = 0; i < 5; ++i) {
        taken.push_back(pool.Take(10));
    }
    for (std::vector<int>& buffer : taken) {
        pool.Give(std::move(buffer));
    }
    EXPECT_EQ(pool.Kept(), 2u);
    pool.Give(std::vector<int>());  // holds no memory: not kept
    EXPECT_EQ(pool.Kept(), 2u);
}

}  // namespace
}  // namespace haldor::mediagraph
