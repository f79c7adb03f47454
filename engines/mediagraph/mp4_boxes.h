// The few MP4 box operations a recording needs after its muxer is done: finding a box among
// others, padding with a free box, and giving an index (moov) other user data (udta, where an
// MP4 keeps its tags). Only boxes with a 32-bit size are read: an index and its parts have one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace haldor::mediagraph::mp4 {

inline constexpr std::size_t kBoxHeaderBytes = 8;

// Where a box lies in the bytes searched: from its header, `size` bytes in all.
struct BoxPlace {
    std::size_t offset = 0;
    std::size_t size = 0;
};

// The box at `offset` of `bytes`, whatever its type: none when its header or its size runs past
// the end, or its size is not a 32-bit one.
std::optional<BoxPlace> BoxAt(std::span<const std::uint8_t> bytes, std::size_t offset);
// The first box of `type` (four letters) among the boxes laid end to end in `bytes` from
// `offset`: none when there is none or a box before it cannot be read.
std::optional<BoxPlace> FindBox(std::span<const std::uint8_t> bytes, std::size_t offset,
                                std::string_view type);
// A free box of `size` bytes (kBoxHeaderBytes or more), its contents zeros.
std::vector<std::uint8_t> FreeBox(std::uint32_t size);
// `index`, a whole moov box, with its udta box left out and `userData` (a whole udta box)
// appended as its last box, its size set anew; none when `index` is no readable moov box.
std::optional<std::vector<std::uint8_t>> WithUserData(std::span<const std::uint8_t> index,
                                                      std::span<const std::uint8_t> userData);

}  // namespace haldor::mediagraph::mp4
