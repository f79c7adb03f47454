// Every limit on decoding pictures, in one place. Pictures come from files, pages and other
// processes, so each limit is checked from a file's header before anything of that size is
// allocated or any long work starts.
#pragma once

#include <cstdint>

namespace haldor::picture {

// No side may exceed this, and no picture may need more than kMaxPictureBytes of 32-bit pixels
// (64 megapixels): far beyond any picture a studio shows, small enough to decode on any machine.
inline constexpr std::uint64_t kMaxPictureDimension = 16384;
inline constexpr std::uint64_t kMaxPictureBytes = std::uint64_t{256} << 20;
// A picture file may be somewhat larger than its pixels (headers, palettes, poor compression).
inline constexpr std::uint64_t kMaxPictureFileBytes = kMaxPictureBytes + (std::uint64_t{1} << 20);

// All decoded pictures alive at once share this many pixels (1 GiB at 32 bits): four pictures of
// the largest size, or thousands of the usual ones. Many pictures arriving together (a page that
// sets picture sources in a loop) are refused once it is spent, instead of exhausting memory.
inline constexpr std::uint64_t kDecodedPixelBudget = std::uint64_t{256} << 20;

// Progressive JPEG keeps every coefficient of the image while it decodes; allow it room for that
// beside the pixels, and no more.
inline constexpr long kMaxJpegWorkingMemory = static_cast<long>(2 * kMaxPictureBytes);
// Each scan of a progressive JPEG may cost a pass over all of the image's coefficients, while
// its bytes can be a handful. Encoders write about ten scans (a few dozen when they optimise the
// script); a file with more is refused once it reaches this many, so a small file cannot buy
// thousands of passes.
inline constexpr int kMaxJpegScans = 64;

// A GIF's logical screen around its first image becomes holes that no data in the file pays
// for, so a few bytes could claim a screen of hundreds of megabytes. A screen may be up to this
// many times the image's area, and any screen up to kGifScreenPixelsAlwaysAllowed (4 MiB of
// pixels) is allowed whatever its image, which keeps small animations with small first frames.
inline constexpr std::uint64_t kMaxGifScreenPerImagePixel = 16;
inline constexpr std::uint64_t kGifScreenPixelsAlwaysAllowed = std::uint64_t{1} << 20;

}  // namespace haldor::picture
