// What a fuzz target does when an input breaks a property it checks: stop at once, so the fuzzer
// keeps the input that did it.
#pragma once

#include <cstdlib>

inline void FuzzCheck(bool condition) {
    if (!condition) {
        std::abort();
    }
}
