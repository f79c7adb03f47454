#pragma once

namespace haldor::text {

// A comparison's result as -1, 0 or 1: the character comparisons answer only the order, and
// callers (and tests) must not depend on how far apart the first differing units are.
constexpr int Sign(int difference) {
    return (difference > 0) - (difference < 0);
}

}  // namespace haldor::text
