#include "common/util/base64.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr BYTE kInvalid = 0xFF;

// Two output characters for every 12-bit value, so a 3-byte group costs two lookups.
struct CharPairTable {
    char pairs[4096][2];
};

constexpr CharPairTable MakeCharPairTable() {
    CharPairTable table{};
    for (int v = 0; v < 4096; ++v) {
        table.pairs[v][0] = kAlphabet[v >> 6];
        table.pairs[v][1] = kAlphabet[v & 63];
    }
    return table;
}

constexpr CharPairTable kCharPairs = MakeCharPairTable();

inline void PutPair(char* out, std::uint64_t twelveBits) {
    std::memcpy(out, kCharPairs.pairs[twelveBits & 0xFFF], 2);
}

inline std::uint64_t LoadBigEndian64(const BYTE* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
        v = (v << 8) | p[i];
    }
    return v;
}

void EncodeUnchecked(const BYTE* in, SIZE_T count, char* out) {
    const BYTE* end = in + count;
    // Six bytes to eight characters per step, reading eight bytes at once.
    while (end - in >= 8) {
        const std::uint64_t v = LoadBigEndian64(in);
        PutPair(out, v >> 52);
        PutPair(out + 2, v >> 40);
        PutPair(out + 4, v >> 28);
        PutPair(out + 6, v >> 16);
        in += 6;
        out += 8;
    }
    while (end - in >= 3) {
        const std::uint64_t v = (std::uint64_t{in[0]} << 16) | (in[1] << 8) | in[2];
        PutPair(out, v >> 12);
        PutPair(out + 2, v);
        in += 3;
        out += 4;
    }
    switch (end - in) {
        case 1:
            out[0] = kAlphabet[in[0] >> 2];
            out[1] = kAlphabet[(in[0] & 0x03) << 4];
            out[2] = '=';
            out[3] = '=';
            break;
        case 2:
            out[0] = kAlphabet[in[0] >> 2];
            out[1] = kAlphabet[((in[0] & 0x03) << 4) | (in[1] >> 4)];
            out[2] = kAlphabet[(in[1] & 0x0F) << 2];
            out[3] = '=';
            break;
        default:
            break;
    }
}

// Runs `codec` into `out`'s buffer sized for `length` characters plus a terminating zero, then
// keeps the C text it holds: decoded data end at their first zero byte.
template <class Codec>
HRESULT RunIntoString(SIZE_T length, CStringA& out, Codec codec) {
    if (length >= static_cast<SIZE_T>(std::numeric_limits<int>::max())) {
        return E_OUTOFMEMORY;  // beyond what the 8-bit string can hold
    }
    char* buffer = out.GetBuffer(static_cast<int>(length) + 1);
    SIZE_T room = length;
    const HRESULT hr = codec(buffer, &room);
    buffer[SUCCEEDED(hr) ? room : 0] = '\0';
    out.ReleaseBuffer(-1);
    return hr;
}

}  // namespace

Base64DecodeTable::Base64DecodeTable() {
    std::memset(table_, kInvalid, sizeof table_);
    for (int i = 0; i < 64; ++i) {
        table_[static_cast<unsigned char>(kAlphabet[i])] = static_cast<BYTE>(i);
    }
}

SIZE_T Base64DecodeTable::Base64EncodedLength(SIZE_T byteCount) {
    constexpr SIZE_T kMax = std::numeric_limits<SIZE_T>::max();
    const SIZE_T groups = byteCount / 3 + (byteCount % 3 != 0 ? 1 : 0);
    return groups > kMax / 4 ? kMax : groups * 4;
}

SIZE_T Base64DecodeTable::Base64DecodedLength(SIZE_T charCount) {
    return (charCount / 4 + (charCount % 4 != 0 ? 1 : 0)) * 3;
}

HRESULT Base64DecodeTable::Base64Encode(const BYTE* bytes, SIZE_T count, char* out, SIZE_T* room) {
    if (bytes == nullptr || out == nullptr || room == nullptr) {
        return E_POINTER;
    }
    const SIZE_T needed = Base64EncodedLength(count);
    if (*room < needed) {
        return E_OUTOFMEMORY;
    }
    EncodeUnchecked(bytes, count, out);
    *room = needed;
    return S_OK;
}

HRESULT Base64DecodeTable::Base64EncodeToString(const BYTE* bytes, SIZE_T count, CStringA& out) {
    if (bytes == nullptr) {
        return E_POINTER;
    }
    return RunIntoString(Base64EncodedLength(count), out, [&](char* buffer, SIZE_T* room) {
        return Base64Encode(bytes, count, buffer, room);
    });
}

HRESULT Base64DecodeTable::Base64DecodeToString(const char* chars, SIZE_T count,
                                                CStringA& out) const {
    if (chars == nullptr) {
        return E_POINTER;
    }
    return RunIntoString(Base64DecodedLength(count), out, [&](char* buffer, SIZE_T* room) {
        return Base64Decode(chars, count, reinterpret_cast<BYTE*>(buffer), room);
    });
}

HRESULT Base64DecodeTable::Base64Decode(const char* chars, SIZE_T count, BYTE* out,
                                        SIZE_T* room) const {
    if (chars == nullptr || out == nullptr || room == nullptr) {
        return E_POINTER;
    }
    const SIZE_T capacity = *room;
    const auto* in = reinterpret_cast<const unsigned char*>(chars);
    const auto* end = in + count;
    SIZE_T written = 0;
    UINT group = 0;  // the valid characters of the group being gathered, six bits each
    int pending = 0;

    for (;;) {
        if (pending == 0) {
            // Runs of four valid characters: one test per group instead of one per character,
            // for as many groups as both the characters and the room hold.
            const SIZE_T groups =
                std::min(static_cast<SIZE_T>(end - in) / 4, (capacity - written) / 3);
            const unsigned char* const runEnd = in + groups * 4;
            while (in != runEnd) {
                const UINT a = table_[in[0]], b = table_[in[1]], c = table_[in[2]],
                           d = table_[in[3]];
                if (((a | b | c | d) & 0x80) != 0) {
                    break;
                }
                const UINT v = (a << 18) | (b << 12) | (c << 6) | d;
                out[written] = static_cast<BYTE>(v >> 16);
                out[written + 1] = static_cast<BYTE>(v >> 8);
                out[written + 2] = static_cast<BYTE>(v);
                written += 3;
                in += 4;
            }
        }
        if (in == end) {
            break;
        }
        const BYTE value = table_[*in++];
        if (value == kInvalid) {
            continue;
        }
        group = (group << 6) | value;
        if (++pending == 4) {
            if (capacity - written < 3) {
                return E_OUTOFMEMORY;
            }
            out[written] = static_cast<BYTE>(group >> 16);
            out[written + 1] = static_cast<BYTE>(group >> 8);
            out[written + 2] = static_cast<BYTE>(group);
            written += 3;
            group = 0;
            pending = 0;
        }
    }

    // Two or three leftover characters carry one or two more bytes; a single one carries none.
    if (pending >= 2) {
        const SIZE_T extra = static_cast<SIZE_T>(pending - 1);
        if (capacity - written < extra) {
            return E_OUTOFMEMORY;
        }
        group <<= 6 * (4 - pending);
        out[written] = static_cast<BYTE>(group >> 16);
        if (extra == 2) {
            out[written + 1] = static_cast<BYTE>(group >> 8);
        }
        written += extra;
    }
    *room = written;
    return S_OK;
}
