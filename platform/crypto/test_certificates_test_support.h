// Certificates for tests of signed libraries, made in-process: authorities, signers, and the
// broken kinds a signer check must refuse (expired, not for code, self-made look-alikes).
#pragma once

#include <string>

namespace haldor::crypto::testing {

// A certificate with its private key, both PEM.
struct TestIdentity {
    std::string keyPem;
    std::string certificatePem;
};

struct CertificateProfile {
    std::string commonName;
    // An authority may issue certificates; a signer is marked for signing code unless
    // `codeSigning` is false.
    bool authority = false;
    bool codeSigning = true;
    // The validity period, in days from now; negative days lie in the past.
    long validFromDays = -1;
    long validUntilDays = 30;
};

// A certificate of `profile` issued by `issuer`, or self-signed when `issuer` is null. A fresh key
// each time. Fails the running test when OpenSSL refuses.
TestIdentity IssueCertificate(const CertificateProfile& profile,
                              const TestIdentity* issuer = nullptr);

}  // namespace haldor::crypto::testing
