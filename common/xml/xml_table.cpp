#include "common/xml/xml_table.h"

#include <cstring>

#include "common/xml/xml_name.h"

namespace haldor::xml {

char* XmlTableArena::Allocate(std::size_t size) {
    constexpr std::size_t kChunk = std::size_t{64} << 10;
    if (size > m_free) {
        const std::size_t chunk = size > kChunk ? size : kChunk;
        m_chunks.push_back(std::make_unique_for_overwrite<char[]>(chunk));
        m_next = m_chunks.back().get();
        m_free = chunk;
    }
    char* const start = m_next;
    m_next += size;
    m_free -= size;
    return start;
}

char* XmlTableText::Allocate(std::size_t size) {
    m_bytes = {};
    if (size >= m_room) {
        m_buffer.reset();
        m_room = 0;
        m_buffer = std::make_unique_for_overwrite<char[]>(size + 1);
        m_room = size + 1;
    }
    m_buffer[size] = '\0';
    m_view = std::string_view(m_buffer.get(), size);
    return m_buffer.get();
}

char* XmlTableText::Grow(std::size_t size, std::size_t kept) {
    if (size < m_room) {
        // The kept bytes are where they were written.
        return Allocate(size);
    }
    std::unique_ptr<char[]> before = std::move(m_buffer);
    m_room = 0;
    char* const buffer = Allocate(size);
    std::memcpy(buffer, before.get(), kept);
    return buffer;
}

void XmlTableText::Empty() {
    m_bytes = {};
    m_view = {};
}

void XmlTableText::Adopt(files::ReadBytes text) {
    m_buffer.reset();
    m_room = 0;
    const std::size_t size = text.size();
    text.push_back('\0');  // a whole-file read leaves room for it
    m_bytes = std::move(text);
    m_view = std::string_view(m_bytes.data(), size);
}

void XmlTable::Reset() {
    text.Empty();
    rows.clear();
    attributes.clear();
    arena = XmlTableArena();
}

std::uint32_t XmlTable::RowAfterSubtree(std::uint32_t row) const {
    for (std::uint32_t at = row; at != kNoRow; at = rows[at].parent) {
        if (rows[at].nextSibling != kNoRow) {
            return rows[at].nextSibling;
        }
    }
    return static_cast<std::uint32_t>(rows.size());
}

namespace {

bool IsElementNamed(const XmlRow& row, std::u16string_view name) {
    // A name's UTF-8 form has at least a byte for each unit, so a shorter one is passed without
    // a look at its bytes.
    return row.kind == XmlRowKind::kElement && row.nameLength >= name.size() &&
           NameEquals(row.Name(), name);
}

}  // namespace

std::uint32_t XmlTable::ElementRowFrom(std::uint32_t row, std::u16string_view name) const {
    for (; row != kNoRow; row = rows[row].nextSibling) {
        if (IsElementNamed(rows[row], name)) {
            return row;
        }
    }
    return kNoRow;
}

std::uint32_t XmlTable::NextElementRowOfSameName(std::uint32_t row) const {
    const XmlRow& element = rows[row];
    if (element.kind != XmlRowKind::kElement) {
        return kNoRow;
    }
    for (std::uint32_t at = element.nextSibling; at != kNoRow; at = rows[at].nextSibling) {
        // A run of siblings of one name shares the first one's bytes (the reader keeps them), so
        // the next item of a list is found without a look at its name's bytes.
        const XmlRow& candidate = rows[at];
        if (candidate.kind == XmlRowKind::kElement &&
            ((candidate.name == element.name && candidate.nameLength == element.nameLength) ||
             candidate.Name() == element.Name())) {
            return at;
        }
    }
    return kNoRow;
}

std::uint32_t XmlTable::ElementCountFrom(std::uint32_t row, std::u16string_view name) const {
    // A run of siblings of one name shares the first one's bytes (the reader keeps them), so once
    // an element has matched, one naming the same bytes matches without a comparison.
    const char* matchedName = nullptr;
    std::uint32_t matchedLength = 0;
    std::uint32_t count = 0;
    for (; row != kNoRow; row = rows[row].nextSibling) {
        const XmlRow& candidate = rows[row];
        if (matchedName != nullptr && candidate.name == matchedName &&
            candidate.nameLength == matchedLength && candidate.kind == XmlRowKind::kElement) {
            ++count;
        } else if (IsElementNamed(candidate, name)) {
            matchedName = candidate.name;
            matchedLength = candidate.nameLength;
            ++count;
        }
    }
    return count;
}

}  // namespace haldor::xml
