// Signing a library: the other half of signer_check.h, used by the signing program and by tests.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/types.h"

namespace haldor::crypto {

// The library followed by a detached CMS signature over its bytes, made with the private key
// `keyPem` for the certificate `certificatePem` and carrying the certificates of `chainPem` (the
// authorities between the signer and a trusted one; may be empty), laid out as
// appended_signature.h says. Texts are PEM. E_INVALIDARG when the key or the certificate does not
// parse or they do not belong together; E_FAIL when signing fails otherwise.
HRESULT SignLibrary(std::span<const BYTE> library, std::string_view keyPem,
                    std::string_view certificatePem, std::string_view chainPem,
                    std::vector<BYTE>* signedLibrary);

}  // namespace haldor::crypto
