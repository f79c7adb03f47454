#include "platform/crypto/test_certificates_test_support.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>

#include "platform/crypto/openssl_handles.h"

namespace haldor::crypto::testing {
namespace {

constexpr long kSecondsPerDay = 24 * 60 * 60;

std::string ToPem(BIO* bio) {
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(length));
}

template <typename Read>
auto FromPem(const std::string& pem, Read read) {
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    return read(bio.get(), nullptr, nullptr, nullptr);
}

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    ASSERT_NE(extension, nullptr);
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

}  // namespace

TestIdentity IssueCertificate(const CertificateProfile& profile, const TestIdentity* issuer) {
    static std::atomic<long> nextSerial{1};
    EvpPkeyPtr key(EVP_EC_gen("P-256"));
    X509Ptr certificate(X509_new());
    EXPECT_TRUE(key && certificate);
    if (!key || !certificate) {
        return {};
    }
    EvpPkeyPtr issuerKey(issuer ? FromPem(issuer->keyPem, PEM_read_bio_PrivateKey) : nullptr);
    X509Ptr issuerCertificate(issuer ? FromPem(issuer->certificatePem, PEM_read_bio_X509)
                                     : nullptr);
    X509* signingCertificate = issuer ? issuerCertificate.get() : certificate.get();
    EVP_PKEY* signingKey = issuer ? issuerKey.get() : key.get();

    X509_set_version(certificate.get(), X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), nextSerial++);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), profile.validFromDays * kSecondsPerDay);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), profile.validUntilDays * kSecondsPerDay);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* subject = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_NID(subject, NID_commonName, MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(profile.commonName.c_str()),
                               -1, -1, 0);
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(signingCertificate));
    AddExtension(certificate.get(), signingCertificate, NID_subject_key_identifier, "hash");
    if (issuer) {
        // Lets a chain search tell a look-alike authority (same name, other key) from the real one.
        AddExtension(certificate.get(), signingCertificate, NID_authority_key_identifier,
                     "keyid:always");
    }
    if (profile.authority) {
        AddExtension(certificate.get(), signingCertificate, NID_basic_constraints,
                     "critical,CA:TRUE");
        AddExtension(certificate.get(), signingCertificate, NID_key_usage,
                     "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(certificate.get(), signingCertificate, NID_basic_constraints, "CA:FALSE");
        AddExtension(certificate.get(), signingCertificate, NID_key_usage,
                     "critical,digitalSignature");
        AddExtension(certificate.get(), signingCertificate, NID_ext_key_usage,
                     profile.codeSigning ? "codeSigning" : "emailProtection");
    }
    EXPECT_GT(X509_sign(certificate.get(), signingKey, EVP_sha256()), 0);

    TestIdentity identity;
    BioPtr keyBio(BIO_new(BIO_s_mem()));
    PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    identity.keyPem = ToPem(keyBio.get());
    BioPtr certificateBio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(certificateBio.get(), certificate.get());
    identity.certificatePem = ToPem(certificateBio.get());
    return identity;
}

}  // namespace haldor::crypto::testing
