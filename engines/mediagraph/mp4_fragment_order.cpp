#include "engines/mediagraph/mp4_fragment_order.h"

#include <algorithm>
#include <string_view>

namespace haldor::mediagraph::mp4 {
namespace {

bool IsType(const BoxTrail::Box& box, std::string_view type) {
    return std::string_view(box.type, 4) == type;
}

// Where `box` ends; the largest position for a box that runs to the end of the file.
std::uint64_t EndOf(const BoxTrail::Box& box) {
    return box.offset + box.size;
}

}  // namespace

HRESULT FragmentOrder::Write(std::uint64_t position, std::span<const std::uint8_t> bytes,
                             const Sink& sink) {
    const bool inOrder = !m_trail.Lost() && position == m_trail.Followed();
    m_trail.Follow(position, bytes);
    if (!inOrder || m_trail.Lost()) {
        // A write back into what was written (a size filled in afterwards) or boxes that cannot
        // be followed: nothing is held back any more, so that every byte lands as written.
        HRESULT hr = WriteHeld(sink);
        if (SUCCEEDED(hr) && !bytes.empty()) {
            hr = sink(position, bytes);
        }
        return hr;
    }
    const std::uint64_t end = position + bytes.size();
    const std::uint64_t start = m_pending.empty() ? position : m_pendingAt;
    for (const BoxTrail::Box& box : m_trail.Boxes()) {
        const std::uint64_t from = std::max(box.offset, start);
        const std::uint64_t to = std::min(EndOf(box), end);
        if (from >= to) {
            continue;
        }
        if (const HRESULT hr = Place(box, from, to, position, bytes, sink); FAILED(hr)) {
            return hr;
        }
    }
    // The bytes of a header the writes end in wait until its type is known.
    const std::optional<std::uint64_t> header = m_trail.UnfinishedHeaderAt();
    if (!header || *header >= end) {
        m_pending.clear();
        return S_OK;
    }
    if (m_pending.empty() || m_pendingAt != *header) {
        m_pending.clear();
        m_pendingAt = *header;
    }
    const std::size_t first = static_cast<std::size_t>(std::max(*header, position) - position);
    m_pending.insert(m_pending.end(), bytes.begin() + static_cast<long>(first), bytes.end());
    return S_OK;
}

HRESULT FragmentOrder::Place(const BoxTrail::Box& box, std::uint64_t from, std::uint64_t to,
                             std::uint64_t position, std::span<const std::uint8_t> bytes,
                             const Sink& sink) {
    if (from == box.offset) {
        const bool itsData =
            m_held && IsType(box, "mdat") && box.offset == m_held->offset + m_held->size;
        if (m_held && !itsData) {
            // An index no media data follows: nothing is gained by holding it longer.
            if (const HRESULT hr = WriteHeldIndex(sink); FAILED(hr)) {
                return hr;
            }
        }
        if (itsData && box.size <= UINT64_MAX - box.offset - 1) {
            m_held->dataEnd = EndOf(box);
        }
        if (IsType(box, "moof") && box.size <= kLargestHeldIndexBytes) {
            m_held = HeldIndex{box.offset, box.size, {}, std::nullopt};
            m_held->bytes.reserve(static_cast<std::size_t>(box.size));
        }
    }
    const bool held = m_held && m_held->offset == box.offset;
    // The part from the pending header bytes, then the part from this write.
    const std::span<const std::uint8_t> parts[] = {
        from < position ? std::span<const std::uint8_t>(m_pending).subspan(
                              static_cast<std::size_t>(from - m_pendingAt),
                              static_cast<std::size_t>(std::min(to, position) - from))
                        : std::span<const std::uint8_t>(),
        to > position ? bytes.subspan(static_cast<std::size_t>(std::max(from, position) - position),
                                      static_cast<std::size_t>(to - std::max(from, position)))
                      : std::span<const std::uint8_t>(),
    };
    std::uint64_t at = from;
    for (const std::span<const std::uint8_t> part : parts) {
        if (part.empty()) {
            continue;
        }
        if (held) {
            m_held->bytes.insert(m_held->bytes.end(), part.begin(), part.end());
        } else if (const HRESULT hr = sink(at, part); FAILED(hr)) {
            return hr;
        }
        at += part.size();
    }
    if (m_held && m_held->dataEnd && to >= *m_held->dataEnd) {
        return WriteHeldIndex(sink);
    }
    return S_OK;
}

HRESULT FragmentOrder::WriteHeldIndex(const Sink& sink) {
    const HeldIndex held = std::move(*m_held);
    m_held.reset();
    const std::span<const std::uint8_t> bytes(held.bytes);
    // Its header last: until it is written, a reader passes over whatever of the rest is there.
    const std::size_t header = std::min(bytes.size(), kBoxHeaderBytes);
    if (bytes.size() > header) {
        if (const HRESULT hr = sink(held.offset + header, bytes.subspan(header)); FAILED(hr)) {
            return hr;
        }
    }
    return header > 0 ? sink(held.offset, bytes.first(header)) : S_OK;
}

HRESULT FragmentOrder::WriteHeld(const Sink& sink) {
    if (m_held) {
        if (const HRESULT hr = WriteHeldIndex(sink); FAILED(hr)) {
            return hr;
        }
    }
    if (m_pending.empty()) {
        return S_OK;
    }
    const std::vector<std::uint8_t> pending = std::move(m_pending);
    m_pending.clear();
    return sink(m_pendingAt, pending);
}

}  // namespace haldor::mediagraph::mp4
