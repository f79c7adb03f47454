#include "common/util/md5.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

inline UINT LoadLittleEndian32(const BYTE* p) {
    // Compilers turn this into one load on little-endian machines.
    return static_cast<UINT>(p[0]) | (static_cast<UINT>(p[1]) << 8) |
           (static_cast<UINT>(p[2]) << 16) | (static_cast<UINT>(p[3]) << 24);
}

inline void StoreLittleEndian32(BYTE* p, UINT v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
    p[2] = static_cast<BYTE>(v >> 16);
    p[3] = static_cast<BYTE>(v >> 24);
}

// The four round steps. F and G are written in forms with shorter dependency chains than the
// textbook ones; the values are the same.
inline void StepF(UINT& a, UINT b, UINT c, UINT d, UINT x, UINT k, int s) {
    a += (d ^ (b & (c ^ d))) + x + k;
    a = std::rotl(a, s) + b;
}
inline void StepG(UINT& a, UINT b, UINT c, UINT d, UINT x, UINT k, int s) {
    // (b & d) and (c & ~d) share no bits, so their sum equals their union.
    a += (c & ~d) + x + k + (b & d);
    a = std::rotl(a, s) + b;
}
inline void StepH(UINT& a, UINT b, UINT c, UINT d, UINT x, UINT k, int s) {
    a += (b ^ c ^ d) + x + k;
    a = std::rotl(a, s) + b;
}
inline void StepI(UINT& a, UINT b, UINT c, UINT d, UINT x, UINT k, int s) {
    a += (c ^ (b | ~d)) + x + k;
    a = std::rotl(a, s) + b;
}

// Runs `blocks` consecutive 64-byte blocks, keeping the chaining values in registers throughout.
void TransformBlocks(UINT state[4], const BYTE* data, std::size_t blocks) {
    UINT a = state[0], b = state[1], c = state[2], d = state[3];
    for (; blocks != 0; --blocks, data += kMd5BlockSize) {
        UINT x[16];
        for (int i = 0; i < 16; ++i) {
            x[i] = LoadLittleEndian32(data + 4 * i);
        }
        const UINT aa = a, bb = b, cc = c, dd = d;

        StepF(a, b, c, d, x[0], 0xd76aa478, 7);
        StepF(d, a, b, c, x[1], 0xe8c7b756, 12);
        StepF(c, d, a, b, x[2], 0x242070db, 17);
        StepF(b, c, d, a, x[3], 0xc1bdceee, 22);
        StepF(a, b, c, d, x[4], 0xf57c0faf, 7);
        StepF(d, a, b, c, x[5], 0x4787c62a, 12);
        StepF(c, d, a, b, x[6], 0xa8304613, 17);
        StepF(b, c, d, a, x[7], 0xfd469501, 22);
        StepF(a, b, c, d, x[8], 0x698098d8, 7);
        StepF(d, a, b, c, x[9], 0x8b44f7af, 12);
        StepF(c, d, a, b, x[10], 0xffff5bb1, 17);
        StepF(b, c, d, a, x[11], 0x895cd7be, 22);
        StepF(a, b, c, d, x[12], 0x6b901122, 7);
        StepF(d, a, b, c, x[13], 0xfd987193, 12);
        StepF(c, d, a, b, x[14], 0xa679438e, 17);
        StepF(b, c, d, a, x[15], 0x49b40821, 22);

        StepG(a, b, c, d, x[1], 0xf61e2562, 5);
        StepG(d, a, b, c, x[6], 0xc040b340, 9);
        StepG(c, d, a, b, x[11], 0x265e5a51, 14);
        StepG(b, c, d, a, x[0], 0xe9b6c7aa, 20);
        StepG(a, b, c, d, x[5], 0xd62f105d, 5);
        StepG(d, a, b, c, x[10], 0x02441453, 9);
        StepG(c, d, a, b, x[15], 0xd8a1e681, 14);
        StepG(b, c, d, a, x[4], 0xe7d3fbc8, 20);
        StepG(a, b, c, d, x[9], 0x21e1cde6, 5);
        StepG(d, a, b, c, x[14], 0xc33707d6, 9);
        StepG(c, d, a, b, x[3], 0xf4d50d87, 14);
        StepG(b, c, d, a, x[8], 0x455a14ed, 20);
        StepG(a, b, c, d, x[13], 0xa9e3e905, 5);
        StepG(d, a, b, c, x[2], 0xfcefa3f8, 9);
        StepG(c, d, a, b, x[7], 0x676f02d9, 14);
        StepG(b, c, d, a, x[12], 0x8d2a4c8a, 20);

        StepH(a, b, c, d, x[5], 0xfffa3942, 4);
        StepH(d, a, b, c, x[8], 0x8771f681, 11);
        StepH(c, d, a, b, x[11], 0x6d9d6122, 16);
        StepH(b, c, d, a, x[14], 0xfde5380c, 23);
        StepH(a, b, c, d, x[1], 0xa4beea44, 4);
        StepH(d, a, b, c, x[4], 0x4bdecfa9, 11);
        StepH(c, d, a, b, x[7], 0xf6bb4b60, 16);
        StepH(b, c, d, a, x[10], 0xbebfbc70, 23);
        StepH(a, b, c, d, x[13], 0x289b7ec6, 4);
        StepH(d, a, b, c, x[0], 0xeaa127fa, 11);
        StepH(c, d, a, b, x[3], 0xd4ef3085, 16);
        StepH(b, c, d, a, x[6], 0x04881d05, 23);
        StepH(a, b, c, d, x[9], 0xd9d4d039, 4);
        StepH(d, a, b, c, x[12], 0xe6db99e5, 11);
        StepH(c, d, a, b, x[15], 0x1fa27cf8, 16);
        StepH(b, c, d, a, x[2], 0xc4ac5665, 23);

        StepI(a, b, c, d, x[0], 0xf4292244, 6);
        StepI(d, a, b, c, x[7], 0x432aff97, 10);
        StepI(c, d, a, b, x[14], 0xab9423a7, 15);
        StepI(b, c, d, a, x[5], 0xfc93a039, 21);
        StepI(a, b, c, d, x[12], 0x655b59c3, 6);
        StepI(d, a, b, c, x[3], 0x8f0ccc92, 10);
        StepI(c, d, a, b, x[10], 0xffeff47d, 15);
        StepI(b, c, d, a, x[1], 0x85845dd1, 21);
        StepI(a, b, c, d, x[8], 0x6fa87e4f, 6);
        StepI(d, a, b, c, x[15], 0xfe2ce6e0, 10);
        StepI(c, d, a, b, x[6], 0xa3014314, 15);
        StepI(b, c, d, a, x[13], 0x4e0811a1, 21);
        StepI(a, b, c, d, x[4], 0xf7537e82, 6);
        StepI(d, a, b, c, x[11], 0xbd3af235, 10);
        StepI(c, d, a, b, x[2], 0x2ad7d2bb, 15);
        StepI(b, c, d, a, x[9], 0xeb86d391, 21);

        a += aa;
        b += bb;
        c += cc;
        d += dd;
    }
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
}

}  // namespace

void Md5Init(Md5Context* context) {
    if (context == nullptr) {
        return;
    }
    context->byteCount[0] = 0;
    context->byteCount[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

void Md5Transform(UINT state[4], const BYTE block[kMd5BlockSize]) {
    if (state == nullptr || block == nullptr) {
        return;
    }
    TransformBlocks(state, block, 1);
}

void Md5Update(Md5Context* context, const void* bytes, std::size_t count) {
    if (context == nullptr || count == 0 || bytes == nullptr) {
        return;
    }
    const BYTE* input = static_cast<const BYTE*>(bytes);
    const std::size_t buffered = context->byteCount[0] % kMd5BlockSize;

    const std::uint64_t total =
        ((static_cast<std::uint64_t>(context->byteCount[1]) << 32) | context->byteCount[0]) +
        static_cast<std::uint64_t>(count);
    context->byteCount[0] = static_cast<UINT>(total);
    context->byteCount[1] = static_cast<UINT>(total >> 32);

    if (buffered != 0) {
        const std::size_t room = kMd5BlockSize - buffered;
        if (count < room) {
            std::memcpy(context->buffer + buffered, input, count);
            return;
        }
        std::memcpy(context->buffer + buffered, input, room);
        TransformBlocks(context->state, context->buffer, 1);
        input += room;
        count -= room;
    }
    const std::size_t wholeBlocks = count / kMd5BlockSize;
    TransformBlocks(context->state, input, wholeBlocks);
    input += wholeBlocks * kMd5BlockSize;
    count -= wholeBlocks * kMd5BlockSize;
    std::memcpy(context->buffer, input, count);
}

void Md5Final(Md5Context* context, BYTE digest[kMd5DigestSize]) {
    if (context == nullptr || digest == nullptr) {
        return;
    }
    const UINT low = context->byteCount[0];
    const UINT high = context->byteCount[1];
    const std::uint64_t bitCount = ((static_cast<std::uint64_t>(high) << 32) | low) << 3;

    // 0x80, then zeros up to 56 bytes modulo 64, then the bit count: one or two blocks.
    const std::size_t buffered = low % kMd5BlockSize;
    const std::size_t padding = (buffered < 56 ? 56 - buffered : kMd5BlockSize + 56 - buffered);
    BYTE tail[2 * kMd5BlockSize] = {0x80};
    BYTE lengthBytes[8];
    StoreLittleEndian32(lengthBytes, static_cast<UINT>(bitCount));
    StoreLittleEndian32(lengthBytes + 4, static_cast<UINT>(bitCount >> 32));
    std::memcpy(tail + padding, lengthBytes, sizeof lengthBytes);
    Md5Update(context, tail, padding + sizeof lengthBytes);

    for (int i = 0; i < 4; ++i) {
        StoreLittleEndian32(digest + 4 * i, context->state[i]);
    }
}
