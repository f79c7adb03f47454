// The frame size of a Flash movie file, read from its header without playing it.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// How much of a movie is read: the longest frame rectangle (5 + 4 × 31 bits) ends at byte 24;
// a compressed movie's rectangle is inflated from at most this much of the file.
constexpr std::size_t kSwfHeadBytes = 29;
constexpr std::size_t kSwfCompressedHeadBytes = 64 * 1024;

// Reads the bits of a movie's header, most significant first.
class SwfHeaderReader {
public:
    explicit SwfHeaderReader(std::vector<BYTE> data, std::size_t position = 8)
        : m_data(std::move(data)), m_position(position) {}

    // Reads `count` bits (0 to 32) into `value`. Stepping onto the end of the data fails with
    // E_FAIL, even when no further bit is needed.
    HRESULT ReadBits(UINT* value, UINT count);
    // Reads a rectangle: its bit count, then left, right, top and bottom of that many bits each,
    // sign-extended; with `align`, the rest of a partly read byte is skipped.
    HRESULT ReadRect(RECT* rect, bool align);

private:
    HRESULT StepToNextByte();

    std::vector<BYTE> m_data;
    std::size_t m_position;
    UINT m_bitsLeft = 8;
};

// A frame extent in twips as pixels, rounded to the nearest.
constexpr LONG SwfTwipsToPixels(LONG twips) {
    return (twips + 10) / 20;
}

// The movie's frame rectangle in twips (1/20 pixel). E_FAIL for a file that is missing,
// unreadable, too short, not a movie ("FWS" or "CWS"), or whose compressed body is damaged.
// A compressed movie is inflated only as far as its rectangle, so the file's length field
// cannot make the reader allocate more than its header needs.
HRESULT ReadSwfFrameSize(const CString& path, RECT* frame);
