// Base64 with the standard alphabet and "=" padding: bytes to 8-bit text and back. Frames on the
// virtual-camera pipe, shader sources, page data and persisted object state travel this way.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// Holds the decoding table (0xFF for every byte outside the alphabet) and offers the codec.
// Made on the stack for one job; the encoding functions need no table and are static.
class Base64DecodeTable {
public:
    Base64DecodeTable();

    // Characters `Base64Encode` writes for `byteCount` bytes; saturates at the largest SIZE_T.
    static SIZE_T Base64EncodedLength(SIZE_T byteCount);
    // An upper bound of the bytes `Base64Decode` writes for `charCount` characters.
    static SIZE_T Base64DecodedLength(SIZE_T charCount);

    // Writes the encoding of `bytes` (no line breaks, no terminating zero) and sets `*room` to the
    // characters written. E_POINTER for a null argument; E_OUTOFMEMORY when `*room` is below
    // Base64EncodedLength(count), leaving `*room` as it was.
    static HRESULT Base64Encode(const BYTE* bytes, SIZE_T count, char* out, SIZE_T* room);

    // `out` becomes the encoding of `bytes`; an empty text for a count of 0. E_POINTER for null
    // bytes, E_OUTOFMEMORY when the text cannot be made that long.
    static HRESULT Base64EncodeToString(const BYTE* bytes, SIZE_T count, CStringA& out);

    // Decodes `chars`, skipping every character outside the alphabet wherever it stands ("="
    // does not end the data). A single leftover character is dropped. Sets `*room` to the bytes
    // written; E_OUTOFMEMORY when they would not fit, leaving `*room` as it was. E_POINTER for a
    // null argument.
    HRESULT Base64Decode(const char* chars, SIZE_T count, BYTE* out, SIZE_T* room) const;

    // `out` becomes the decoded data as a C text, so it ends at the first zero byte. E_POINTER
    // for null characters, E_OUTOFMEMORY when the text cannot be made that long.
    HRESULT Base64DecodeToString(const char* chars, SIZE_T count, CStringA& out) const;

    // The table entry of a character: its value 0 to 63, or 0xFF outside the alphabet.
    BYTE operator[](unsigned char c) const { return table_[c]; }

private:
    BYTE table_[256];
};
