// Random values for shader effects that want noise, such as item transitions.
#pragma once

namespace haldor::items {

// A value from 0 to 1, both included, spread evenly. Safe to call from any thread.
float UnitRandom();

}  // namespace haldor::items
