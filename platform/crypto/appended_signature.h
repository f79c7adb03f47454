// The layout of a signature appended to a library file:
//
//   [library bytes][signature, DER][signature length: 4 bytes, little-endian][magic text]
//
// The signature is a CMS signed-data message detached over exactly the library bytes. The
// dynamic loader reads only what the library's program headers point at, so the additions leave
// the library loadable as it was, and the signature travels inside the file it signs.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace haldor::crypto {

// Ends every signed library; its line breaks make a text-mode copy of the file show as damaged.
inline constexpr std::string_view kSignatureMagic = "~haldor plug-in signature~\n";
inline constexpr std::size_t kSignatureLengthBytes = 4;
inline constexpr std::size_t kSignatureTrailerBytes =
    kSignatureLengthBytes + kSignatureMagic.size();
// A signature with a certificate chain takes a few kilobytes; anything far larger is not one.
inline constexpr std::size_t kMaxSignatureBytes = 256 * 1024;

struct AppendedSignature {
    std::span<const BYTE> signedBytes;
    std::span<const BYTE> signature;
};

// Splits a signed file into the library bytes and the signature. False when the file does not
// end in the trailer, or the length the trailer gives is zero, above kMaxSignatureBytes, or more
// than the bytes before the trailer (nothing is read on the strength of that length alone). The
// library bytes may be empty; a signature over nothing fails its own check.
bool FindAppendedSignature(std::span<const BYTE> file, AppendedSignature* found);

// The library bytes followed by the signature and its trailer.
std::vector<BYTE> AppendSignature(std::span<const BYTE> library, std::span<const BYTE> signature);

}  // namespace haldor::crypto
