// What the media libraries are told once in the process, before the first file is read or the
// first recording written: to print nothing (a failure says why to its caller instead, and the
// standard error would show stream addresses with their keys), and to allocate no single block
// beyond kMaxMediaAllocationBytes, whatever size a hostile file claims for a part of itself.
#pragma once

#include <cstddef>

namespace haldor::mediagraph {

// Room for the largest picture the engines handle (4096 x 4096 at four bytes a pixel) many times
// over.
inline constexpr std::size_t kMaxMediaAllocationBytes = std::size_t{256} << 20;

// Applies the settings; later calls do nothing.
void ApplyMediaLibrarySettings();

}  // namespace haldor::mediagraph
