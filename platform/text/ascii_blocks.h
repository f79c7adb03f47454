// The ASCII units at the start of a block of text, found and converted between 8-bit and 16-bit
// units several at a time with SSE2 (which every x86-64 processor has). Markup, names and numbers
// are ASCII, so the text converters spend nearly all their time here; the characters beyond
// ASCII are theirs to convert one by one.
//
// A block is 16, 8 or 4 units, the widest the units left allow. The converting forms write the
// whole block at `out`, so `out` must have room for it; past the ASCII prefix what they write is
// meaningless and is to be overwritten. For UTF-16 to UTF-8 that room is always there when `out`
// is sized for the whole converted text, as no unit takes less than one byte.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace haldor::ascii_blocks {

// The widest block `available` units fill, 0 when fewer than 4 are left.
constexpr std::size_t BlockFor(std::size_t available) {
    return available >= 16 ? 16 : available >= 8 ? 8 : available >= 4 ? 4 : 0;
}

namespace detail {

template <std::size_t kWidth>
__m128i LoadBytes(const void* in) {
    if constexpr (kWidth == 16) {
        return _mm_loadu_si128(static_cast<const __m128i*>(in));
    } else if constexpr (kWidth == 8) {
        return _mm_loadl_epi64(static_cast<const __m128i*>(in));
    } else {
        std::int32_t word;
        std::memcpy(&word, in, sizeof word);
        return _mm_cvtsi32_si128(word);
    }
}

template <std::size_t kWidth>
void StoreBytes(__m128i bytes, void* out) {
    if constexpr (kWidth == 16) {
        _mm_storeu_si128(static_cast<__m128i*>(out), bytes);
    } else if constexpr (kWidth == 8) {
        _mm_storel_epi64(static_cast<__m128i*>(out), bytes);
    } else {
        const std::int32_t word = _mm_cvtsi128_si32(bytes);
        std::memcpy(out, &word, sizeof word);
    }
}

// A bit for each of the (up to 16) units that is beyond ASCII: a unit from 0x80 on reaches the
// sign bit when 0x7F80 is added with saturation, and the signed pack keeps that bit.
inline unsigned WideNonAsciiMask(__m128i low, __m128i high) {
    const __m128i bias = _mm_set1_epi16(0x7F80);
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_packs_epi16(_mm_adds_epu16(low, bias), _mm_adds_epu16(high, bias))));
}

// The ASCII prefix of a block, given the block's non-ASCII bits.
template <std::size_t kWidth>
std::size_t PrefixLength(unsigned nonAscii) {
    // The bits past the block stop the count at its width.
    return static_cast<std::size_t>(__builtin_ctz(nonAscii | (~0u << kWidth)));
}

template <std::size_t kWidth>
std::size_t NarrowPrefix(const char16_t* in, char* out) {
    const __m128i low = LoadBytes < kWidth == 16 ? 16 : kWidth * 2 > (in);
    const __m128i high = kWidth == 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8))
                                      : _mm_setzero_si128();
    StoreBytes<kWidth>(_mm_packus_epi16(low, high), out);
    return PrefixLength<kWidth>(WideNonAsciiMask(low, high));
}

template <std::size_t kWidth>
std::size_t CountWidePrefix(const char16_t* in) {
    const __m128i low = LoadBytes < kWidth == 16 ? 16 : kWidth * 2 > (in);
    const __m128i high = kWidth == 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8))
                                      : _mm_setzero_si128();
    return PrefixLength<kWidth>(WideNonAsciiMask(low, high));
}

template <std::size_t kWidth>
std::size_t WidenPrefix(const char* in, char16_t* out) {
    const __m128i bytes = LoadBytes<kWidth>(in);
    const __m128i zero = _mm_setzero_si128();
    if constexpr (kWidth == 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
    } else {
        StoreBytes<kWidth * 2>(_mm_unpacklo_epi8(bytes, zero), out);
    }
    return PrefixLength<kWidth>(static_cast<unsigned>(_mm_movemask_epi8(bytes)));
}

}  // namespace detail

namespace detail {

// Calls `block` with the width of the widest block `available` units fill, as a constant; 0 when
// they fill none.
template <class Block>
std::size_t ForWidestBlock(std::size_t available, Block block) {
    switch (BlockFor(available)) {
        case 16:
            return block(std::integral_constant<std::size_t, 16>{});
        case 8:
            return block(std::integral_constant<std::size_t, 8>{});
        case 4:
            return block(std::integral_constant<std::size_t, 4>{});
        default:
            return 0;
    }
}

}  // namespace detail

// Each gives the count of ASCII units at the start of the block that `available` (at least 1)
// allows, 0 when it allows none.

inline std::size_t NarrowAsciiPrefix(const char16_t* in, std::size_t available, char* out) {
    return detail::ForWidestBlock(
        available, [&](auto width) { return detail::NarrowPrefix<width()>(in, out); });
}

inline std::size_t CountAsciiPrefix(const char16_t* in, std::size_t available) {
    return detail::ForWidestBlock(available,
                                  [&](auto width) { return detail::CountWidePrefix<width()>(in); });
}

inline std::size_t WidenAsciiPrefix(const char* in, std::size_t available, char16_t* out) {
    return detail::ForWidestBlock(
        available, [&](auto width) { return detail::WidenPrefix<width()>(in, out); });
}

// Runs: kRunLength units (or the given length, a multiple of 16) tested at once, and converted
// only when all are ASCII (true).

inline constexpr std::size_t kRunLength = 64;

namespace detail {

// Whether a unit of the (OR-ed) units is beyond ASCII: the sign bit of each unit after the
// saturating bias, so only the mask's bits of high bytes count.
inline bool AnyWideNonAscii(__m128i units) {
    return (_mm_movemask_epi8(_mm_adds_epu16(units, _mm_set1_epi16(0x7F80))) & 0xAAAA) != 0;
}

}  // namespace detail

namespace detail {

// Loads the kVectors vectors at `in` and gives their OR.
template <std::size_t kVectors>
__m128i LoadRun(const void* in, __m128i (&vectors)[kVectors]) {
    const auto* at = static_cast<const __m128i*>(in);
    __m128i any = _mm_setzero_si128();
    for (std::size_t k = 0; k < kVectors; ++k) {
        vectors[k] = _mm_loadu_si128(at + k);
        any = _mm_or_si128(any, vectors[k]);
    }
    return any;
}

}  // namespace detail

template <std::size_t kLength = kRunLength>
bool IsAsciiRun(const char16_t* in) {
    __m128i units[kLength / 8];
    return !detail::AnyWideNonAscii(detail::LoadRun(in, units));
}

template <std::size_t kLength = kRunLength>
bool NarrowAsciiRun(const char16_t* in, char* out) {
    __m128i units[kLength / 8];
    if (detail::AnyWideNonAscii(detail::LoadRun(in, units))) {
        return false;
    }
    auto* to = reinterpret_cast<__m128i*>(out);
    for (std::size_t k = 0; k < kLength / 16; ++k) {
        _mm_storeu_si128(to + k, _mm_packus_epi16(units[2 * k], units[2 * k + 1]));
    }
    return true;
}

template <std::size_t kLength = kRunLength>
bool WidenAsciiRun(const char* in, char16_t* out) {
    __m128i bytes[kLength / 16];
    if (_mm_movemask_epi8(detail::LoadRun(in, bytes)) != 0) {
        return false;
    }
    const __m128i zero = _mm_setzero_si128();
    auto* to = reinterpret_cast<__m128i*>(out);
    for (std::size_t k = 0; k < kLength / 16; ++k) {
        _mm_storeu_si128(to + 2 * k, _mm_unpacklo_epi8(bytes[k], zero));
        _mm_storeu_si128(to + 2 * k + 1, _mm_unpackhi_epi8(bytes[k], zero));
    }
    return true;
}

// Whole texts: the length of the ASCII run a text of `size` units starts with, converted unit for
// unit to `out` (which has room for `size` units) as far as it goes. The last block of a text
// whose length is no multiple of the block ends at the text's end, overlapping the one before, so
// a text of ASCII takes no unit-by-unit step at all.

namespace detail {

// `block(at, width)` converts the block of `width` units at `at` and gives its ASCII prefix; the
// text has at least `width` units and its first `pos` are ASCII and converted.
template <class Block, std::size_t kWidth>
std::size_t AsciiStartByBlocks(std::size_t size, std::size_t pos, Block block,
                               std::integral_constant<std::size_t, kWidth> width) {
    for (; size - pos > kWidth; pos += kWidth) {
        const std::size_t ascii = block(pos, width);
        if (ascii < kWidth) {
            return pos + ascii;
        }
    }
    // The units the last block shares with the ones before are ASCII, so its prefix reaches at
    // least `pos`.
    return size - kWidth + block(size - kWidth, width);
}

// Long runs first while more than one is left, then one of half the length (which short texts,
// names and values, are mostly made of); `run(at, length)` converts a run. Then blocks of the
// widest width the whole text fills: the last may reach back over the runs.
template <class Run, class Block>
std::size_t AsciiStart(std::size_t size, Run run, Block block) {
    constexpr std::integral_constant<std::size_t, kRunLength> kLong;
    constexpr std::integral_constant<std::size_t, kRunLength / 2> kHalf;
    std::size_t pos = 0;
    while (size - pos > kLong && run(pos, kLong)) {
        pos += kLong;
    }
    if (size - pos > kHalf && run(pos, kHalf)) {
        pos += kHalf;
    }
    return ForWidestBlock(size,
                          [&](auto width) { return AsciiStartByBlocks(size, pos, block, width); });
}

}  // namespace detail

inline std::size_t WidenAsciiStart(const char* in, std::size_t size, char16_t* out) {
    return detail::AsciiStart(
        size,
        [in, out](std::size_t at, auto length) {
            return WidenAsciiRun<length()>(in + at, out + at);
        },
        [in, out](std::size_t at, auto width) {
            return detail::WidenPrefix<width()>(in + at, out + at);
        });
}

inline std::size_t NarrowAsciiStart(const char16_t* in, std::size_t size, char* out) {
    return detail::AsciiStart(
        size,
        [in, out](std::size_t at, auto length) {
            return NarrowAsciiRun<length()>(in + at, out + at);
        },
        [in, out](std::size_t at, auto width) {
            return detail::NarrowPrefix<width()>(in + at, out + at);
        });
}

// NarrowAsciiStart for a text larger than the caches, at an `out` aligned to 16 bytes: the long
// ASCII runs go straight to memory with streaming stores. A cached store first reads the line it
// writes, a third of such a conversion's memory traffic, and the lines it fills evict the text
// still to be read. The stores are ordered before any later store.
inline std::size_t NarrowAsciiStartStreamed(const char16_t* in, std::size_t size, char* out) {
    std::size_t pos = 0;
    if ((reinterpret_cast<std::uintptr_t>(out) & 15) == 0) {
        for (; size - pos > kRunLength; pos += kRunLength) {
            __m128i units[kRunLength / 8];
            if (detail::AnyWideNonAscii(detail::LoadRun(in + pos, units))) {
                break;
            }
            auto* to = reinterpret_cast<__m128i*>(out + pos);
            for (std::size_t k = 0; k < kRunLength / 16; ++k) {
                _mm_stream_si128(to + k, _mm_packus_epi16(units[2 * k], units[2 * k + 1]));
            }
        }
        _mm_sfence();
    }
    // The rest is taken with the last run streamed, so that it fills whole blocks wherever the
    // text does.
    const std::size_t from = pos >= kRunLength ? pos - kRunLength : 0;
    return from + NarrowAsciiStart(in + from, size - from, out + from);
}

inline std::size_t CountAsciiStart(const char16_t* in, std::size_t size) {
    return detail::AsciiStart(
        size, [in](std::size_t at, auto length) { return IsAsciiRun<length()>(in + at); },
        [in](std::size_t at, auto width) { return detail::CountWidePrefix<width()>(in + at); });
}

}  // namespace haldor::ascii_blocks
