#include "common/util/insertion_ordered_set.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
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
