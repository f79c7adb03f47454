// The buffers a writer hands between its threads: a buffer that comes back is the next one
// handed out, pictures of a new size release the old size, sound blocks of varying sizes share
// their buffers, and no more than the limit is kept.
#include "engines/mediagraph/buffer_pool.h"

#include <gtest/gtest.h>

namespace haldor::mediagraph {
namespace {

TEST(BufferPoolTest, ABufferGivenBackIsHandedOutAgain) {
    for (BufferSizes sizes : {BufferSizes::kFixed, BufferSizes::kVarying}) {
        SCOPED_TRACE(static_cast<int>(sizes));
        BufferPool<int> pool(4, sizes);
        std::vector<int> first = pool.Take(100);
        ASSERT_EQ(first.size(), 100u);
        const int* memory = first.data();
        pool.Give(std::move(first));
        EXPECT_EQ(pool.Kept(), 1u);
        std::vector<int> again = pool.Take(100);
        EXPECT_EQ(again.data(), memory);
        EXPECT_EQ(again.size(), 100u);
        EXPECT_EQ(pool.Kept(), 0u);
    }
}

TEST(BufferPoolTest, PicturesOfANewSizeReleaseTheBuffersOfTheOldSize) {
    for (std::size_t next : {std::size_t{101}, std::size_t{99}}) {
        SCOPED_TRACE(next);
        BufferPool<int> pool(4, BufferSizes::kFixed);
        std::vector<int> a = pool.Take(100);
        std::vector<int> b = pool.Take(100);
        pool.Give(std::move(a));
        pool.Give(std::move(b));
        ASSERT_EQ(pool.Kept(), 2u);
        std::vector<int> resized = pool.Take(next);
        EXPECT_EQ(resized.size(), next);
        EXPECT_EQ(pool.Kept(), 0u);
    }
}

// Sound blocks follow the clock's ticks, a little longer or shorter each time: after the first
// block they all fit in the buffers already made.
TEST(BufferPoolTest, SoundBlocksOfVaryingSizesShareTheirBuffers) {
    BufferPool<float> pool(4, BufferSizes::kVarying);
    std::vector<float> first = pool.Take(3200);
    const float* memory = first.data();
    pool.Give(std::move(first));
    for (std::size_t count : {3168u, 3300u, 3200u, 1000u, 4000u}) {
        std::vector<float> block = pool.Take(count);
        EXPECT_EQ(block.size(), count);
        EXPECT_EQ(block.data(), memory) << count;
        pool.Give(std::move(block));
    }
    // A block beyond the room of every kept buffer (after a stall) releases them.
    std::vector<float> large = pool.Take(48000);
    EXPECT_EQ(large.size(), 48000u);
    EXPECT_EQ(pool.Kept(), 0u);
}

TEST(BufferPoolTest, KeepsNoMoreThanItsLimit) {
    BufferPool<int> pool(2, BufferSizes::kFixed);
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
