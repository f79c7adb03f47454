// Who signed a library file, checked for real. This stands in for the system's query of a file's
// embedded signature and its signer's names: where that query only reads the names, this one
// hands them out only after the signature has been verified:
// - the file ends in a signature appended as appended_signature.h lays out;
// - the signature is a CMS signed-data message with exactly one signer, and it matches the
//   library bytes before it;
// - the signer's certificate chains, through the certificates the signature carries, to a
//   certificate of the trust store, and every certificate of that chain is valid now;
// - the signer's certificate is marked for signing code (extended key usage).
// The caller then tests the names against the signers it accepts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/hresult.h"

namespace haldor::crypto {

// Libraries larger than this are refused unread, which bounds the memory a check takes.
inline constexpr std::size_t kMaxSignedLibraryBytes = 256 * 1024 * 1024;

// The simple display names of the signer's certificate: the common name, or when there is none
// the first organisational unit, organisation or e-mail address, in that order of preference.
// Empty when the name has none of these.
struct LibrarySigner {
    std::u16string issuer;
    std::u16string subject;
};

// Checks the signature of the library open at `file` against the certificates of the trust
// store folder `trustStoreFolder` (trust_store.h). The file is read from its start with
// positioned reads, so the descriptor can then be used for loading the very bytes checked.
// S_OK with the signer's names; otherwise `signer` is left as it was and the result says why:
// - TRUST_E_NOSIGNATURE: no appended signature, or one that does not parse as signed data;
// - TRUST_E_NO_SIGNER_CERT: not exactly one signer, or its certificate is not in the signature;
// - TRUST_E_BAD_DIGEST: the signature does not match the library bytes;
// - CERT_E_EXPIRED, CERT_E_UNTRUSTEDROOT, CERT_E_CHAINING: the chain fails
//   (signature_results.h); a self-signed certificate not in the store is untrusted;
// - CERT_E_WRONG_USAGE: the signer's certificate is not for signing code;
// - HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE) above kMaxSignedLibraryBytes, or the error of a
//   failed read; E_OUTOFMEMORY.
HRESULT QueryLibrarySigner(int file, std::u16string_view trustStoreFolder, LibrarySigner* signer);

}  // namespace haldor::crypto
