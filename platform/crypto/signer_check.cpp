#include "platform/crypto/signer_check.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <vector>

#include "platform/crypto/appended_signature.h"
#include "platform/crypto/openssl_handles.h"
#include "platform/crypto/signature_results.h"
#include "platform/crypto/trust_store.h"
#include "platform/kernel/errno_mapping.h"
#include "platform/text/convert.h"

namespace haldor::crypto {
namespace {

// Leaves the thread's OpenSSL error queue empty however the check ends, so a later caller on the
// thread never reads a stale reason.
struct ErrorQueueCleaner {
    ~ErrorQueueCleaner() { ERR_clear_error(); }
};

HRESULT ReadFromStart(int file, std::vector<BYTE>* bytes) {
    struct stat status {};
    if (fstat(file, &status) != 0) {
        return kernel::HresultFromErrno(errno);
    }
    if (static_cast<std::uint64_t>(status.st_size) > kMaxSignedLibraryBytes) {
        return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    }
    try {
        bytes->resize(static_cast<std::size_t>(status.st_size));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    std::size_t used = 0;
    while (used < bytes->size()) {
        const ssize_t got =
            pread(file, bytes->data() + used, bytes->size() - used, static_cast<off_t>(used));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return kernel::HresultFromErrno(errno);
        }
        if (got == 0) {
            break;  // the file shrank since it was measured: check what is there
        }
        used += static_cast<std::size_t>(got);
    }
    bytes->resize(used);
    return S_OK;
}

HRESULT ChainFailure(int verifyError) {
    switch (verifyError) {
        case X509_V_ERR_CERT_HAS_EXPIRED:
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return CERT_E_EXPIRED;
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_CERT_UNTRUSTED:
            return CERT_E_UNTRUSTEDROOT;
        default:
            return CERT_E_CHAINING;
    }
}

std::u16string SimpleDisplayName(const X509_NAME* name) {
    for (const int nid : {NID_commonName, NID_organizationalUnitName, NID_organizationName,
                          NID_pkcs9_emailAddress}) {
        const int index = X509_NAME_get_index_by_NID(name, nid, -1);
        if (index < 0) {
            continue;
        }
        unsigned char* utf8 = nullptr;
        const int length =
            ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index)));
        if (length < 0) {
            continue;
        }
        std::u16string text =
            Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(utf8), length));
        OPENSSL_free(utf8);
        if (!text.empty()) {
            return text;
        }
    }
    return {};
}

// Parses the signature as a detached signed-data message with one signer. Null when it is not.
CmsPtr ParseSignedData(std::span<const BYTE> signature, HRESULT* failure) {
    const unsigned char* next = signature.data();
    CmsPtr cms(d2i_CMS_ContentInfo(nullptr, &next, static_cast<long>(signature.size())));
    *failure = TRUST_E_NOSIGNATURE;
    // Bytes left after the message mean the length in the trailer is not the message's.
    if (!cms || next != signature.data() + signature.size() ||
        OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed ||
        CMS_is_detached(cms.get()) != 1) {
        return nullptr;
    }
    if (sk_CMS_SignerInfo_num(CMS_get0_SignerInfos(cms.get())) != 1) {
        *failure = TRUST_E_NO_SIGNER_CERT;
        return nullptr;
    }
    return cms;
}

// Whether the signature matches the bytes; its signer's certificate is checked separately, so
// that each failure gets its own reason.
HRESULT VerifySignatureOverBytes(CMS_ContentInfo* cms, std::span<const BYTE> signedBytes) {
    // A memory BIO refuses a null buffer, which empty library bytes may have.
    static const BYTE kNothing = 0;
    BioPtr content(BIO_new_mem_buf(signedBytes.empty() ? &kNothing : signedBytes.data(),
                                   static_cast<int>(signedBytes.size())));
    if (!content) {
        return E_OUTOFMEMORY;
    }
    if (CMS_verify(cms, nullptr, nullptr, content.get(), nullptr,
                   CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY) == 1) {
        return S_OK;
    }
    return ERR_GET_REASON(ERR_peek_last_error()) == CMS_R_SIGNER_CERTIFICATE_NOT_FOUND
               ? TRUST_E_NO_SIGNER_CERT
               : TRUST_E_BAD_DIGEST;
}

HRESULT VerifyChain(X509* signerCertificate, CMS_ContentInfo* cms, X509_STORE* store) {
    // The certificates the signature carries may fill the gap between signer and trust store;
    // they are never trusted themselves.
    X509StackPtr carried(CMS_get1_certs(cms));
    X509StoreCtxPtr context(X509_STORE_CTX_new());
    if (!context ||
        X509_STORE_CTX_init(context.get(), store, signerCertificate, carried.get()) != 1) {
        return E_OUTOFMEMORY;
    }
    if (X509_verify_cert(context.get()) != 1) {
        return ChainFailure(X509_STORE_CTX_get_error(context.get()));
    }
    return S_OK;
}

bool IsForSigningCode(X509* certificate) {
    return (X509_get_extension_flags(certificate) & EXFLAG_XKUSAGE) != 0 &&
           (X509_get_extended_key_usage(certificate) & XKU_CODE_SIGN) != 0;
}

}  // namespace

HRESULT QueryLibrarySigner(int file, std::u16string_view trustStoreFolder, LibrarySigner* signer) {
    ErrorQueueCleaner cleaner;
    std::vector<BYTE> bytes;
    if (const HRESULT hr = ReadFromStart(file, &bytes); FAILED(hr)) {
        return hr;
    }
    AppendedSignature appended;
    if (!FindAppendedSignature(bytes, &appended)) {
        return TRUST_E_NOSIGNATURE;
    }
    HRESULT hr = S_OK;
    CmsPtr cms = ParseSignedData(appended.signature, &hr);
    if (!cms) {
        return hr;
    }
    if (hr = VerifySignatureOverBytes(cms.get(), appended.signedBytes); FAILED(hr)) {
        return hr;
    }
    // The signer's certificate, which the verification above found among the carried ones.
    STACK_OF(X509)* signers = CMS_get0_signers(cms.get());
    X509* signerCertificate = sk_X509_num(signers) == 1 ? sk_X509_value(signers, 0) : nullptr;
    sk_X509_free(signers);
    if (signerCertificate == nullptr) {
        return TRUST_E_NO_SIGNER_CERT;
    }
    X509StorePtr store;
    if (hr = LoadTrustStore(trustStoreFolder, &store); FAILED(hr)) {
        return hr;
    }
    if (hr = VerifyChain(signerCertificate, cms.get(), store.get()); FAILED(hr)) {
        return hr;
    }
    if (!IsForSigningCode(signerCertificate)) {
        return CERT_E_WRONG_USAGE;
    }
    signer->issuer = SimpleDisplayName(X509_get_issuer_name(signerCertificate));
    signer->subject = SimpleDisplayName(X509_get_subject_name(signerCertificate));
    return S_OK;
}

}  // namespace haldor::crypto
