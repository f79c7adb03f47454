#include "engines/mediagraph/mp4_boxes.h"

#include <algorithm>
#include <limits>

namespace haldor::mediagraph::mp4 {
namespace {

std::uint32_t ReadBigEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]);
}

void WriteBigEndian32(std::uint32_t value, std::uint8_t* bytes) {
    bytes[0] = static_cast<std::uint8_t>(value >> 24);
    bytes[1] = static_cast<std::uint8_t>(value >> 16);
    bytes[2] = static_cast<std::uint8_t>(value >> 8);
    bytes[3] = static_cast<std::uint8_t>(value);
}

bool IsType(std::span<const std::uint8_t> bytes, const BoxPlace& box, std::string_view type) {
    return type.size() == 4 &&
           std::equal(type.begin(), type.end(), bytes.begin() + static_cast<long>(box.offset) + 4);
}

}  // namespace

std::optional<BoxPlace> BoxAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < kBoxHeaderBytes) {
        return std::nullopt;
    }
    // 0 (to the end of the file) and 1 (a 64-bit size follows) are no 32-bit sizes.
    const std::uint32_t size = ReadBigEndian32(bytes.data() + offset);
    if (size < kBoxHeaderBytes || size > bytes.size() - offset) {
        return std::nullopt;
    }
    return BoxPlace{offset, size};
}

std::optional<BoxPlace> FindBox(std::span<const std::uint8_t> bytes, std::size_t offset,
                                std::string_view type) {
    // Each step passes a whole box of at least a header: the search ends within the bytes.
    for (std::optional<BoxPlace> box = BoxAt(bytes, offset); box;
         box = BoxAt(bytes, box->offset + box->size)) {
        if (IsType(bytes, *box, type)) {
            return box;
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> FreeBox(std::uint32_t size) {
    std::vector<std::uint8_t> box(std::max<std::size_t>(size, kBoxHeaderBytes), 0);
    WriteBigEndian32(static_cast<std::uint32_t>(box.size()), box.data());
    std::copy_n("free", 4, box.begin() + 4);
    return box;
}

std::optional<std::vector<std::uint8_t>> WithUserData(std::span<const std::uint8_t> index,
                                                      std::span<const std::uint8_t> userData) {
    const std::optional<BoxPlace> whole = BoxAt(index, 0);
    if (!whole || whole->size != index.size() || !IsType(index, *whole, "moov")) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> made(index.begin(), index.begin() + kBoxHeaderBytes);
    std::size_t at = kBoxHeaderBytes;
    for (std::optional<BoxPlace> box = BoxAt(index, at); box;
         box = BoxAt(index, box->offset + box->size)) {
        if (!IsType(index, *box, "udta")) {
            made.insert(made.end(), index.begin() + static_cast<long>(box->offset),
                        index.begin() + static_cast<long>(box->offset + box->size));
        }
        at = box->offset + box->size;
    }
    if (at != index.size() ||
        made.size() + userData.size() > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    made.insert(made.end(), userData.begin(), userData.end());
    WriteBigEndian32(static_cast<std::uint32_t>(made.size()), made.data());
    return made;
}

void BoxTrail::Follow(std::uint64_t position, std::span<const std::uint8_t> bytes) {
    const std::uint64_t end = position + bytes.size();
    if (m_lost || end <= m_followed) {
        return;
    }
    if (position != m_followed) {
        m_lost = true;
        m_boxes.clear();
        return;
    }
    // Boxes wholly written before this write are whole whatever happens to it.
    std::erase_if(m_boxes,
                  [position](const Box& box) { return box.offset + box.size <= position; });
    m_followed = end;
    while (m_nextBox < end) {
        // The header's size field tells whether a 64-bit size follows the type.
        const bool longSize = m_header.size() >= 4 && ReadBigEndian32(m_header.data()) == 1;
        const std::size_t wanted = longSize ? kLongBoxHeaderBytes : kBoxHeaderBytes;
        const std::uint64_t from = m_nextBox + m_header.size();
        const std::size_t taken =
            static_cast<std::size_t>(std::min<std::uint64_t>(wanted - m_header.size(), end - from));
        const auto at = bytes.begin() + static_cast<long>(from - position);
        m_header.insert(m_header.end(), at, at + static_cast<long>(taken));
        if (m_header.size() < kBoxHeaderBytes ||
            (ReadBigEndian32(m_header.data()) == 1 && m_header.size() < kLongBoxHeaderBytes)) {
            if (taken == 0) {
                return;
            }
            continue;
        }
        std::uint64_t size = ReadBigEndian32(m_header.data());
        if (size == 1) {
            size = static_cast<std::uint64_t>(ReadBigEndian32(m_header.data() + 8)) << 32 |
                   ReadBigEndian32(m_header.data() + 12);
        } else if (size == 0) {
            // To the end of the file: no box follows it.
            size = std::numeric_limits<std::uint64_t>::max() - m_nextBox;
        }
        if (size < m_header.size() ||
            size > std::numeric_limits<std::uint64_t>::max() - m_nextBox) {
            m_lost = true;
            m_boxes.clear();
            return;
        }
        Box box{m_nextBox, size, {}};
        std::copy_n(m_header.begin() + 4, 4, box.type);
        m_boxes.push_back(box);
        m_nextBox += size;
        m_header.clear();
    }
}

std::optional<BoxTrail::Box> BoxTrail::BoxCutAt(std::uint64_t length) const {
    for (const Box& box : m_boxes) {
        if (box.offset < length && length - box.offset < box.size) {
            return box;
        }
    }
    // A header cut before its size could be read.
    if (!m_lost && !m_header.empty() && m_nextBox < length) {
        return Box{m_nextBox, 0, {}};
    }
    return std::nullopt;
}

}  // namespace haldor::mediagraph::mp4
