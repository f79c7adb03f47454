#include "platform/crypto/appended_signature.h"

#include <algorithm>
#include <cstdint>

namespace haldor::crypto {

bool FindAppendedSignature(std::span<const BYTE> file, AppendedSignature* found) {
    if (file.size() < kSignatureTrailerBytes) {
        return false;
    }
    const std::span<const BYTE> trailer = file.last(kSignatureTrailerBytes);
    const std::span<const BYTE> magic = trailer.subspan(kSignatureLengthBytes);
    if (!std::equal(magic.begin(), magic.end(), kSignatureMagic.begin(), kSignatureMagic.end(),
                    [](BYTE byte, char expected) { return byte == static_cast<BYTE>(expected); })) {
        return false;
    }
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < kSignatureLengthBytes; ++i) {
        length |= static_cast<std::uint32_t>(trailer[i]) << (8 * i);
    }
    const std::size_t before = file.size() - kSignatureTrailerBytes;
    if (length == 0 || length > kMaxSignatureBytes || length > before) {
        return false;
    }
    found->signedBytes = file.first(before - length);
    found->signature = file.subspan(before - length, length);
    return true;
}

std::vector<BYTE> AppendSignature(std::span<const BYTE> library, std::span<const BYTE> signature) {
    std::vector<BYTE> file;
    file.reserve(library.size() + signature.size() + kSignatureTrailerBytes);
    file.insert(file.end(), library.begin(), library.end());
    file.insert(file.end(), signature.begin(), signature.end());
    const auto length = static_cast<std::uint32_t>(signature.size());
    for (std::size_t i = 0; i < kSignatureLengthBytes; ++i) {
        file.push_back(static_cast<BYTE>(length >> (8 * i)));
    }
    file.insert(file.end(), kSignatureMagic.begin(), kSignatureMagic.end());
    return file;
}

}  // namespace haldor::crypto
