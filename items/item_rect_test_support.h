// Comparing the rectangles of item geometry, which float arithmetic reaches only within rounding.
// Test code only.
#pragma once

#include <gtest/gtest.h>

#include "records/item_packed_texts.h"

// `what` names the case in a table of them.
inline void ExpectRect(const RectF& actual, const RectF& expected, const char* what = "") {
    EXPECT_NEAR(actual.left, expected.left, 1e-5f) << what;
    EXPECT_NEAR(actual.top, expected.top, 1e-5f) << what;
    EXPECT_NEAR(actual.right, expected.right, 1e-5f) << what;
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-5f) << what;
}
