#include "htmlui/page_call_id.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Ids count from 1 in every process: the check runs in a process of its own, started afresh
// (not forked from this one, whose other tests have taken ids already).
TEST(PageCallIdTest, AFreshProcessHandsOutOneThenTwo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const INT first = NextPageCallId();
            const INT second = NextPageCallId();
            std::_Exit(first == 1 && second == 2 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
