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
// A header whose 32-bit size is 1: a 64-bit size follows its type.
inline constexpr std::size_t kLongBoxHeaderBytes = 16;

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

// Follows the top-level boxes of a file as it is written from its start, so that a file cut
// short can be told which box the cut lies in. Writes go in order; one back into what was
// followed (a size filled in afterwards) moves no box and is passed over; one that leaves a gap,
// or a box whose size cannot be read, ends the following. Only the boxes that reach into the
// latest write are kept.
class BoxTrail {
public:
    // A top-level box, at its offset from the file's start, `size` bytes in all.
    struct Box {
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
        char type[4] = {};
    };

    void Follow(std::uint64_t position, std::span<const std::uint8_t> bytes);
    // The box in which a file that ends after `length` bytes is cut (it starts before the end
    // and ends after it; its size and type are 0 when its header was cut); none when the end
    // lies between boxes or the boxes are not known.
    std::optional<Box> BoxCutAt(std::uint64_t length) const;
    // How far the writes went.
    std::uint64_t Followed() const { return m_followed; }
    // Whether a gap or an unreadable size ended the following.
    bool Lost() const { return m_lost; }
    // The boxes that reach into the latest write, in file order.
    std::span<const Box> Boxes() const { return m_boxes; }
    // Where a header lies whose size or type the writes have not yet reached; none when the
    // writes end between boxes or inside one.
    std::optional<std::uint64_t> UnfinishedHeaderAt() const {
        return m_header.empty() ? std::nullopt : std::optional<std::uint64_t>(m_nextBox);
    }

private:
    std::uint64_t m_followed = 0;        // how far the writes went
    std::uint64_t m_nextBox = 0;         // where the next box's header starts
    std::vector<std::uint8_t> m_header;  // what was written of that header
    std::vector<Box> m_boxes;
    bool m_lost = false;
};

}  // namespace haldor::mediagraph::mp4
