// The frame every framed pipe carries, and CJXPipesMsg, one outgoing frame body.
//
// A frame is a 4-byte little-endian body length followed by the body. A body starts with a
// 4-byte little-endian tag:
//   PIPE_TAG_MSG   header text (UTF-16LE) with its 16-bit NUL, then the payload: every byte
//                  after the NUL up to the end of the body (possibly none).
//   PIPE_TAG_MSG2  header text with its NUL, a 4-byte size S and the name of a shared section
//                  with its NUL; the payload is the first S bytes of that section. Only received.
//   PIPE_TAG_MSGA  the name of a section with its NUL: the receiver of a PIPE_TAG_MSG2 body has
//                  consumed that section.
// Nothing is padded or aligned: the payload starts right after the header's NUL, even or odd.
#pragma once

#include <memory>

#include "platform/base/hresult.h"
#include "platform/com/com_object.h"

// The body length that starts every frame.
constexpr DWORD kPipeFramePrefixBytes = 4;

// The longest body a receiver accepts: a longer length prefix closes the link, so that a peer's
// prefix alone cannot decide how much is allocated, and a sender refuses to build a longer one.
// 64 MiB holds a 4K BGRA video frame.
constexpr DWORD kMaxPipeFrameBody = 64u << 20;

constexpr DWORD PIPE_TAG_MSG = 0x6D736720;
constexpr DWORD PIPE_TAG_MSG2 = 0x6D736732;
constexpr DWORD PIPE_TAG_MSGA = 0x6D736761;

// Counted like every object handed between threads: the creator takes the first reference and
// the last release deletes the message.
class CJXPipesMsg : public ComObject<IUnknown> {
public:
    // An empty body.
    CJXPipesMsg();

    // Lays out a PIPE_TAG_MSG body for `text` with room for `payloadBytes` bytes after it, which
    // *payload then points at for the caller to fill (their contents are undefined until then).
    // The buffer is reused when its size stays the same, otherwise replaced. E_POINTER for a null
    // text or out pointer, E_INVALIDARG for a body longer than kMaxPipeFrameBody, E_OUTOFMEMORY
    // (the body is then empty); the message is unchanged on E_POINTER and E_INVALIDARG.
    HRESULT SetHeader(const WCHAR* text, UINT payloadBytes, BYTE** payload);

    // Makes the body exactly these bytes (an acknowledgement, or a peer's frame in tests).
    // E_POINTER for null bytes with a size, E_INVALIDARG for more than kMaxPipeFrameBody,
    // E_OUTOFMEMORY (the body is then empty).
    HRESULT SetBody(const BYTE* bytes, UINT64 size);

    // The body length, written as the frame's length prefix.
    UINT GetTotalSize() const { return static_cast<UINT>(m_size); }
    const BYTE* GetBody() const { return m_body.get(); }

private:
    // Gives the buffer exactly `size` bytes; false (and an empty body) when out of memory.
    bool Resize(UINT64 size);

    std::unique_ptr<BYTE[]> m_body;
    UINT64 m_size = 0;
};

// Writes a 32-bit value little-endian at `out`.
inline void StoreLittleEndian32(BYTE* out, DWORD value) {
    out[0] = static_cast<BYTE>(value);
    out[1] = static_cast<BYTE>(value >> 8);
    out[2] = static_cast<BYTE>(value >> 16);
    out[3] = static_cast<BYTE>(value >> 24);
}
inline DWORD LoadLittleEndian32(const BYTE* in) {
    return static_cast<DWORD>(in[0]) | (static_cast<DWORD>(in[1]) << 8) |
           (static_cast<DWORD>(in[2]) << 16) | (static_cast<DWORD>(in[3]) << 24);
}
