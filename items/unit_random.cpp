#include "items/unit_random.h"

#include <random>

namespace haldor::items {

float UnitRandom() {
    // One generator per thread: the render thread and the UI thread both draw, and neither
    // needs to wait for the other.
    thread_local std::minstd_rand generator{std::random_device{}()};
    return static_cast<float>(generator() - std::minstd_rand::min()) /
           static_cast<float>(std::minstd_rand::max() - std::minstd_rand::min());
}

}  // namespace haldor::items
