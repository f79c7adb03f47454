#include "platform/crypto/secret_text.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <array>

namespace haldor::crypto {

std::u16string MakeSecretText() {
    std::array<unsigned char, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        return {};
    }
    constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::u16string text;
    text.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return text;
}

bool SecretTextMatches(std::u16string_view secret, std::u16string_view offered) {
    if (secret.empty() || offered.size() != secret.size()) {
        return false;
    }
    return CRYPTO_memcmp(secret.data(), offered.data(), secret.size() * sizeof(char16_t)) == 0;
}

}  // namespace haldor::crypto
