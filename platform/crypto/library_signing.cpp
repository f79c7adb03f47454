#include "platform/crypto/library_signing.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include "platform/crypto/appended_signature.h"
#include "platform/crypto/openssl_handles.h"

namespace haldor::crypto {
namespace {

BioPtr ReadOnlyBio(std::string_view text) {
    // A memory BIO refuses a null buffer, which an empty view may hold.
    return BioPtr(BIO_new_mem_buf(text.empty() ? "" : text.data(), static_cast<int>(text.size())));
}

X509StackPtr ReadCertificates(std::string_view pem) {
    X509StackPtr certificates(sk_X509_new_null());
    BioPtr bio = ReadOnlyBio(pem);
    if (!certificates || !bio) {
        return nullptr;
    }
    while (X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        if (sk_X509_push(certificates.get(), certificate) == 0) {
            X509_free(certificate);
            return nullptr;
        }
    }
    return certificates;
}

}  // namespace

HRESULT SignLibrary(std::span<const BYTE> library, std::string_view keyPem,
                    std::string_view certificatePem, std::string_view chainPem,
                    std::vector<BYTE>* signedLibrary) {
    BioPtr keyBio = ReadOnlyBio(keyPem);
    BioPtr certificateBio = ReadOnlyBio(certificatePem);
    EvpPkeyPtr key(keyBio ? PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr)
                          : nullptr);
    X509Ptr certificate(certificateBio
                            ? PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr)
                            : nullptr);
    X509StackPtr chain = ReadCertificates(chainPem);
    ERR_clear_error();  // the reads end on "no more PEM", which is no failure
    if (!key || !certificate || !chain ||
        X509_check_private_key(certificate.get(), key.get()) != 1) {
        ERR_clear_error();
        return E_INVALIDARG;
    }
    BioPtr content = ReadOnlyBio(
        std::string_view(reinterpret_cast<const char*>(library.data()), library.size()));
    CmsPtr cms(content ? CMS_sign(certificate.get(), key.get(), chain.get(), content.get(),
                                  CMS_BINARY | CMS_DETACHED)
                       : nullptr);
    const int length = cms ? i2d_CMS_ContentInfo(cms.get(), nullptr) : -1;
    if (length <= 0 || static_cast<std::size_t>(length) > kMaxSignatureBytes) {
        ERR_clear_error();
        return E_FAIL;
    }
    std::vector<BYTE> signature(static_cast<std::size_t>(length));
    unsigned char* out = signature.data();
    i2d_CMS_ContentInfo(cms.get(), &out);
    *signedLibrary = AppendSignature(library, signature);
    return S_OK;
}

}  // namespace haldor::crypto
