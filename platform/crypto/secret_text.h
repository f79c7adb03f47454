// Secrets a program hands to the clients it trusts, so that they can prove to one of its
// services that they belong: random text from OpenSSL's generator, compared in a time that does
// not tell how much of a guess was right.
#pragma once

#include <string>
#include <string_view>

namespace haldor::crypto {

// 64 lower-case hexadecimal digits of 32 random bytes; empty when the generator fails.
std::u16string MakeSecretText();

// Whether `offered` is `secret`; false for an empty secret. Takes as long for any offer of the
// secret's length.
bool SecretTextMatches(std::u16string_view secret, std::u16string_view offered);

}  // namespace haldor::crypto
