// MD5 message digests (RFC 1321): the page handshake answer, plug-in grant tokens and the
// string cipher's key all derive from them.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

constexpr std::size_t kMd5DigestSize = 16;
constexpr std::size_t kMd5BlockSize = 64;

struct Md5Context {
    UINT byteCount[2];  // bytes fed so far: low half, then high half
    UINT state[4];      // chaining values A, B, C, D
    BYTE buffer[kMd5BlockSize];
};

// Starts a digest: byte count 0 and the standard initial chaining values.
void Md5Init(Md5Context* context);

// Feeds `count` bytes. A null context, or null bytes with a non-zero count, change nothing.
void Md5Update(Md5Context* context, const void* bytes, std::size_t count);

// Pads, runs the last block(s) and writes the 16-byte digest (A, B, C, D, each little-endian).
// The context is spent afterwards; call Md5Init to reuse it.
void Md5Final(Md5Context* context, BYTE digest[kMd5DigestSize]);

// The block function: folds one 64-byte block into the chaining values.
void Md5Transform(UINT state[4], const BYTE block[kMd5BlockSize]);
