#include "common/util/insertion_ordered_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <random>
#include <vector>

namespace {

template <class Set>
std::vector<int> Members(const Set& set) {
    return std::vector<int>(set.begin(), set.end());
}

TEST(InsertionOrderedSetTest, KeepsTheOrderMembersCameInAndRefusesRepeats) {
    haldor::InsertionOrderedSet<int> set;
    EXPECT_TRUE(set.empty());
    for (const int member : {5, 3, 9, 1}) {
        EXPECT_TRUE(set.Insert(member));
    }
    EXPECT_FALSE(set.Insert(3)) << "a member already";
    EXPECT_EQ(Members(set), (std::vector<int>{5, 3, 9, 1}));

    EXPECT_TRUE(set.Erase(5));
    EXPECT_FALSE(set.Erase(5)) << "no longer a member";
    EXPECT_FALSE(set.Erase(42));
    EXPECT_EQ(Members(set), (std::vector<int>{3, 9, 1}));
    EXPECT_EQ(set.front(), 3);
    EXPECT_EQ(set.back(), 1);
    EXPECT_TRUE(set.Contains(9));
    EXPECT_FALSE(set.Contains(5));

    // One taken out and added again goes to the end.
    EXPECT_TRUE(set.Erase(9));
    EXPECT_TRUE(set.Insert(9));
    EXPECT_EQ(Members(set), (std::vector<int>{3, 1, 9}));
    EXPECT_EQ(set.size(), 3u);

    set.Clear();
    EXPECT_TRUE(set.empty());
    EXPECT_TRUE(set.Insert(3)) << "a member again after clearing";
    EXPECT_EQ(Members(set), (std::vector<int>{3}));
}

// A small set finds its members by scanning and a larger one by its index; growing past the
// threshold, shrinking back and growing again must not lose a member or the order. Compared with
// a plain list through every size from empty to well past the threshold.
TEST(InsertionOrderedSetTest, GrowingAndShrinkingAcrossTheScannedSizeKeepsEveryMember) {
    using Set = haldor::InsertionOrderedSet<int>;
    constexpr int kValues = 3 * static_cast<int>(Set::kScannedMembers);
    Set set;
    std::vector<int> model;
    const auto modelHas = [&](int value) {
        return std::find(model.begin(), model.end(), value) != model.end();
    };
    std::minstd_rand random(7);
    // Phases of mostly adding until the set holds twice the threshold, then of mostly taking out
    // until it is empty, so that the size crosses the threshold both ways many times.
    bool growing = true;
    for (int step = 0; step < 20000; ++step) {
        if (model.size() >= 2 * Set::kScannedMembers) {
            growing = false;
        } else if (model.empty()) {
            growing = true;
        }
        const int value = static_cast<int>(random() % kValues);
        const bool add = (random() % 4 != 0) == growing;
        const bool member = modelHas(value);
        if (add) {
            ASSERT_EQ(set.Insert(value), !member) << step;
            if (!member) {
                model.push_back(value);
            }
        } else {
            ASSERT_EQ(set.Erase(value), member) << step;
            std::erase(model, value);
        }
        ASSERT_EQ(Members(set), model) << step;
        ASSERT_EQ(set.size(), model.size());
        const int probe = static_cast<int>(random() % kValues);
        ASSERT_EQ(set.Contains(probe), modelHas(probe)) << step;
    }
}

// Each comparison of two members counted: what a scan of the members would do on every change.
std::size_t g_comparisons = 0;
struct CountedEqual {
    bool operator()(int a, int b) const {
        ++g_comparisons;
        return a == b;
    }
};

// Adding 50,000 members, adding each again, and taking them out from the middle outwards costs
// a few comparisons per change, not one per member already there.
TEST(InsertionOrderedSetTest, ChangesCostTheSameHoweverManyMembersThereAre) {
    constexpr int kMembers = 50000;
    haldor::InsertionOrderedSet<int, std::hash<int>, CountedEqual> set;
    g_comparisons = 0;
    for (int member = 0; member < kMembers; ++member) {
        ASSERT_TRUE(set.Insert(member));
    }
    for (int member = 0; member < kMembers; ++member) {
        ASSERT_FALSE(set.Insert(member));
    }
    // Every other member goes, from the middle outwards; the rest keep their order.
    for (int step = 0; step < kMembers / 2; step += 2) {
        ASSERT_TRUE(set.Erase(kMembers / 2 + step));
        ASSERT_TRUE(set.Erase(kMembers / 2 - step - 2));
    }
    const std::size_t changes = 3 * static_cast<std::size_t>(kMembers) / 2 + kMembers;
    EXPECT_LE(g_comparisons, 4 * changes);

    const std::vector<int> left = Members(set);
    ASSERT_EQ(left.size(), static_cast<std::size_t>(kMembers / 2));
    for (std::size_t index = 0; index < left.size(); ++index) {
        ASSERT_EQ(left[index], static_cast<int>(2 * index + 1)) << index;
    }
}

}  // namespace
