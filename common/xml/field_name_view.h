// A record's field name as the exchange receives it, and its comparison with a stored attribute
// name. Every field a record reads is matched against the attribute at the cursor, so this
// comparison runs once per field of a load.
//
// A name passed as an array (a literal, as records mostly pass them) brings the array's size:
// that many units may be read, so the name is compared eight or four units at a time. A name
// passed as a pointer is compared unit by unit, never past its NUL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/xml/xml_name.h"

namespace haldor::xml {

class FieldNameView {
public:
    // An array holding the name and its NUL: all of it may be read.
    template <std::size_t kSize>
    constexpr FieldNameView(const char16_t (&text)[kSize]) : m_text(text), m_readable(kSize) {}
    // Anything that gives a NUL-terminated name (or null) as a pointer.
    template <class Text>
    requires(std::is_convertible_v<Text, const char16_t*> &&
             !std::is_array_v<std::remove_reference_t<Text>>) constexpr FieldNameView(Text&& text)
        : m_text(static_cast<const char16_t*>(text)) {}

    const char16_t* Text() const { return m_text; }
    // How many units of Text() may be read: 0 when only those up to its NUL may.
    std::size_t Readable() const { return m_readable; }

private:
    const char16_t* m_text;
    std::size_t m_readable = 0;
};

namespace field_name_detail {

#if defined(__SSE2__)
// Whether `units` (kWidth of them) are the ASCII `bytes`, none of them ':'. The units are
// compared with the bytes widened; a unit beyond ASCII may equal a byte of a UTF-8 sequence, so
// it is refused apart.
template <std::size_t kWidth>
[[gnu::always_inline]] inline bool BlockIsFieldText(const char16_t* units, const char* bytes) {
    static_assert(kWidth == 8 || kWidth == 4);
    __m128i wide;
    __m128i narrow;
    if constexpr (kWidth == 8) {
        wide = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
        narrow = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
    } else {
        wide = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(units));
        std::int32_t word;
        std::memcpy(&word, bytes, sizeof word);
        narrow = _mm_cvtsi32_si128(word);
    }
    const __m128i zero = _mm_setzero_si128();
    __m128i good = _mm_cmpeq_epi16(wide, _mm_unpacklo_epi8(narrow, zero));
    good = _mm_andnot_si128(_mm_cmpeq_epi16(wide, _mm_set1_epi16(':')), good);
    good = _mm_and_si128(good, _mm_cmpeq_epi16(_mm_and_si128(wide, _mm_set1_epi16(-0x80)), zero));
    constexpr int kAll = kWidth == 8 ? 0xFFFF : 0xFF;
    return (_mm_movemask_epi8(good) & kAll) == kAll;
}

// The same for `count` units, from 4 on, in blocks; the last block may overlap the one before.
[[gnu::always_inline]] inline bool BlocksAreFieldText(const char16_t* units, const char* bytes,
                                                      std::size_t count) {
    if (count < 8) {
        return BlockIsFieldText<4>(units, bytes) &&
               BlockIsFieldText<4>(units + count - 4, bytes + count - 4);
    }
    std::size_t at = 0;
    for (; at + 8 < count; at += 8) {
        if (!BlockIsFieldText<8>(units + at, bytes + at)) {
            return false;
        }
    }
    return BlockIsFieldText<8>(units + count - 8, bytes + count - 8);
}
#endif

}  // namespace field_name_detail

// FieldNameEquals(stored, name.Text()) for a name given as an array (Readable() is not 0),
// read in blocks.
[[gnu::always_inline]] inline bool ArrayFieldNameEquals(std::string_view stored,
                                                        FieldNameView name) {
    const std::size_t length = stored.size();
    // The array holds the name's NUL and the stored name none, so no longer stored name matches;
    // for a shorter one, units [0, length] lie in the array, whatever they hold.
    if (length >= name.Readable()) {
        return false;
    }
    const char16_t* const text = name.Text();
#if defined(__SSE2__)
    if (length >= 4) {
        if (!field_name_detail::BlocksAreFieldText(text, stored.data(), length)) {
            return false;
        }
    } else
#endif
    {
        for (std::size_t i = 0; i < length; ++i) {
            const char16_t unit = text[i];
            if (unit != static_cast<unsigned char>(stored[i]) || unit == u':' || unit >= 0x80) {
                return false;
            }
        }
    }
    return text[length] == u'\0' || text[length] == u':';
}

// FieldNameEquals(stored, name.Text()), read in blocks when the name is given as an array.
inline bool FieldNameEquals(std::string_view stored, FieldNameView name) {
    return name.Readable() != 0 ? ArrayFieldNameEquals(stored, name)
                                : FieldNameEquals(stored, name.Text());
}

}  // namespace haldor::xml
