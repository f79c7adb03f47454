// A field name of a record's table, kept in both forms: the literal (UTF-16), and the bytes a
// document stores it as. A record reads every field of its table on every load, and each read
// compares the name with the attribute at the cursor; with the stored form at hand that is a
// comparison of bytes, without widening them or checking each unit of the literal again.
//
// Every name of the system's tables is plain: ASCII, without the ':' that ends a field's base
// name (FieldBaseName), and short. A name that is not keeps only its literal, which the caller
// then compares the general way (FieldNameEquals).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/xml/field_name_view.h"

namespace haldor::xml {

class PlainFieldName {
public:
    // Longest name kept in its stored form.
    static constexpr std::size_t kCapacity = 32;

    // A literal holding the name and its NUL.
    template <std::size_t kSize>
    constexpr PlainFieldName(const char16_t (&text)[kSize]) : m_view(text) {
        std::size_t length = 0;
        while (length < kSize && text[length] != u'\0') {
            const char16_t unit = text[length];
            if (unit >= 0x80 || unit == u':' || length == kCapacity) {
                return;  // not plain: m_length stays 0
            }
            m_bytes[length] = static_cast<char>(unit);
            ++length;
        }
        m_length = static_cast<std::uint8_t>(length);
    }

    FieldNameView View() const { return m_view; }
    // Whether the name is kept in its stored form.
    bool Plain() const { return m_length != 0; }
    // For a plain name: the name, as the literal's units and as the bytes a document stores.
    std::u16string_view Literal() const { return {m_view.Text(), m_length}; }
    std::string_view Bytes() const { return {m_bytes, m_length}; }
    // For a plain name: whether a stored attribute name is this field's name, as
    // FieldNameEquals(stored, View()) would find.
    [[gnu::always_inline]] bool Matches(std::string_view stored) const {
        const std::size_t length = stored.size();
        if (length != m_length) {
            return false;
        }
        // Words from both ends, which overlap for a length that is no multiple of their size;
        // the stored name is read within its length, the kept bytes anywhere (they are padded).
        const char* const bytes = stored.data();
        if (length >= 8) {
            for (std::size_t at = 0; at + 8 < length; at += 8) {
                if (Word(bytes + at) != Word(m_bytes + at)) {
                    return false;
                }
            }
            return Word(bytes + length - 8) == Word(m_bytes + length - 8);
        }
        if (length >= 4) {
            return HalfWord(bytes) == HalfWord(m_bytes) &&
                   HalfWord(bytes + length - 4) == HalfWord(m_bytes + length - 4);
        }
        for (std::size_t at = 0; at < length; ++at) {
            if (bytes[at] != m_bytes[at]) {
                return false;
            }
        }
        return true;
    }

private:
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

    FieldNameView m_view;
    char m_bytes[kCapacity] = {};
    std::uint8_t m_length = 0;  // 0: the name is not plain (or is empty)
};

}  // namespace haldor::xml
