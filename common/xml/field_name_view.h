// A record's field name as the exchange receives it, and its comparison with a stored attribute
// name. Every field a record reads is matched against the attribute at the cursor, so this
// comparison runs once per field of a load.
//
// A name written as a literal (as records write them, in their exchange code and in their field
// tables) is read when the program is compiled: the view keeps the bytes a document stores its
// base name as (FieldBaseName), so that matching it is a comparison of bytes. That holds for a
// plain base name: ASCII, at least one and at most kStoredCapacity units, as every name of the
// system is. A name given as a pointer, or one that is not plain, is compared unit by unit
// (FieldNameEquals), and one beyond ASCII the general way by the caller.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "common/xml/xml_name.h"

namespace haldor::xml {

class FieldNameView {
public:
    // Longest base name kept in its stored form.
    static constexpr std::size_t kStoredCapacity = 32;

    // A literal, or any array of the name and its NUL whose units are known when compiling.
    template <std::size_t kSize>
    consteval FieldNameView(const char16_t (&text)[kSize]) : m_text(text) {
        std::size_t length = 0;
        for (; length < kSize && text[length] != u'\0' && text[length] != u':'; ++length) {
            if (text[length] >= 0x80 || length == kStoredCapacity) {
                return;  // not plain: m_storedLength stays 0
            }
            m_words[length / 8] |= std::uint64_t{text[length]} << (length % 8 * 8);
        }
        m_storedLength = static_cast<std::uint8_t>(length);
    }
    // Anything that gives a NUL-terminated name (or null) as a pointer.
    template <class Text>
    requires(std::is_convertible_v<Text, const char16_t*> &&
             !std::is_array_v<std::remove_reference_t<Text>>) constexpr FieldNameView(Text&& text)
        : m_text(static_cast<const char16_t*>(text)) {}

    const char16_t* Text() const { return m_text; }
    // Whether the base name is kept in its stored form.
    bool Plain() const { return m_storedLength != 0; }
    // For a plain name: its base name, as the literal's units and as the bytes a document stores.
    std::u16string_view BaseName() const { return {m_text, m_storedLength}; }
    std::string_view StoredBaseName() const {
        return {reinterpret_cast<const char*>(m_words), m_storedLength};
    }

    // For a plain name: whether a stored attribute name is this field's name, as
    // FieldNameEquals(stored, Text()) finds.
    [[gnu::always_inline]] bool Matches(std::string_view stored) const {
        const std::size_t length = stored.size();
        if (length != m_storedLength) {
            return false;
        }
        // Words from both ends, which overlap for a length that is no multiple of their size;
        // the stored name is read within its length. The kept bytes are read as the whole words
        // they were written as: a view made for the call has just been written, and a read
        // across two of its writes would wait for both to reach the cache.
        const char* const bytes = stored.data();
        if (length >= 8) {
            for (std::size_t at = 0; at + 8 < length; at += 8) {
                if (Word(bytes + at) != m_words[at / 8]) {
                    return false;
                }
            }
            return Word(bytes + length - 8) == KeptWordAt(length - 8);
        }
        const std::uint64_t kept = m_words[0];
        if (length >= 4) {
            return HalfWord(bytes) == static_cast<std::uint32_t>(kept) &&
                   HalfWord(bytes + length - 4) ==
                       static_cast<std::uint32_t>(kept >> ((length - 4) * 8));
        }
        for (std::size_t at = 0; at < length; ++at) {
            if (bytes[at] != static_cast<char>(kept >> (at * 8))) {
                return false;
            }
        }
        return true;
    }

private:
    static_assert(std::endian::native == std::endian::little,
                  "the kept bytes are the words' bytes in memory order");

    static std::uint64_t Word(const char* bytes) {
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }
    static std::uint32_t HalfWord(const char* bytes) {
        std::uint32_t word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }
    // The eight kept bytes from `offset` on, put together from the words that hold them.
    std::uint64_t KeptWordAt(std::size_t offset) const {
        const std::size_t word = offset / 8;
        const std::size_t shift = offset % 8 * 8;
        return shift == 0 ? m_words[word]
                          : (m_words[word] >> shift) | (m_words[word + 1] << (64 - shift));
    }

    const char16_t* m_text;
    // The base name's bytes, eight to a word in memory order, the rest zero.
    std::uint64_t m_words[kStoredCapacity / 8] = {};
    std::uint8_t m_storedLength = 0;  // 0: not kept (given as a pointer, or not plain)
};

// FieldNameEquals(stored, name.Text()), as bytes for a plain name.
[[gnu::always_inline]] inline bool FieldNameEquals(std::string_view stored,
                                                   const FieldNameView& name) {
    return name.Plain() ? name.Matches(stored) : FieldNameEquals(stored, name.Text());
}

}  // namespace haldor::xml
