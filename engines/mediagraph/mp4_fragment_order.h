// The order in which an MP4 file written in fragments reaches its disk. A muxer writes each
// fragment's index (moof) before the media data (mdat) it indexes; a file that ends inside that
// index, as a killed program or a power cut may leave it, is refused whole by some readers. So
// the index is held back, its place left as zeros, until its media data is written; then its
// contents go, and its header last. Until then a reader finds a box of size 0 there, which runs
// to the end of the file and is passed over: the file plays up to its last whole fragment, and
// once written it is the muxer's own file, byte for byte.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engines/mediagraph/mp4_boxes.h"
#include "platform/base/hresult.h"

namespace haldor::mediagraph::mp4 {

class FragmentOrder {
public:
    // Writes `bytes` at the muxer's `position` in the file; S_OK or its failure.
    using Sink =
        std::function<HRESULT(std::uint64_t position, std::span<const std::uint8_t> bytes)>;

    // An index larger than this is written where the muxer writes it: what is held stays small.
    static constexpr std::size_t kLargestHeldIndexBytes = 1024 * 1024;

    // The muxer's write of `bytes` at `position`: what may reach the file now goes to `sink`,
    // the rest is held. The first failure of `sink`, or S_OK.
    HRESULT Write(std::uint64_t position, std::span<const std::uint8_t> bytes, const Sink& sink);
    // Everything held goes to `sink`: at the end, or before a write elsewhere than where the
    // writes went.
    HRESULT WriteHeld(const Sink& sink);
    // The top-level boxes written so far, at the muxer's positions.
    const BoxTrail& Boxes() const { return m_trail; }

private:
    struct HeldIndex {
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
        std::vector<std::uint8_t> bytes;       // its first bytes, as they came
        std::optional<std::uint64_t> dataEnd;  // where its media data ends, once known
    };

    // The part [from, to) of the writes, which lies within `box`, from the pending header bytes
    // and `bytes` (at `position`).
    HRESULT Place(const BoxTrail::Box& box, std::uint64_t from, std::uint64_t to,
                  std::uint64_t position, std::span<const std::uint8_t> bytes, const Sink& sink);
    HRESULT WriteHeldIndex(const Sink& sink);

    BoxTrail m_trail;
    // The first bytes of a header not yet whole: whether its box is an index is not known.
    std::uint64_t m_pendingAt = 0;
    std::vector<std::uint8_t> m_pending;
    std::optional<HeldIndex> m_held;
};

}  // namespace haldor::mediagraph::mp4
