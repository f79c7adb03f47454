// Results of the signer check, with the platform's numbers for the same trust failures.
#pragma once

#include "platform/base/hresult.h"

// No signature, or bytes where one should be that are not one.
constexpr HRESULT TRUST_E_NOSIGNATURE = MakeHresult(0x800B0100);
// The signature does not match the bytes it claims to cover.
constexpr HRESULT TRUST_E_BAD_DIGEST = MakeHresult(0x80096010);
// The signature names no signer certificate, or more than one signer.
constexpr HRESULT TRUST_E_NO_SIGNER_CERT = MakeHresult(0x80096002);
// A certificate of the chain is outside its validity period (expired or not yet valid).
constexpr HRESULT CERT_E_EXPIRED = MakeHresult(0x800B0101);
// The chain does not end in a certificate of the trust store.
constexpr HRESULT CERT_E_UNTRUSTEDROOT = MakeHresult(0x800B0109);
// The chain cannot be built or checked for another reason (a bad signature on a certificate, a
// certificate authority that may not issue, ...).
constexpr HRESULT CERT_E_CHAINING = MakeHresult(0x800B010A);
// The signer is valid but not one the caller accepts.
constexpr HRESULT TRUST_E_SUBJECT_NOT_TRUSTED = MakeHresult(0x800B0004);
// The signer's certificate is not one for signing code.
constexpr HRESULT CERT_E_WRONG_USAGE = MakeHresult(0x800B0110);
