#include "platform/crypto/trust_store.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <string>
#include <string_view>

#include "platform/files/file_read.h"
#include "platform/files/native_path.h"
#include "platform/files/protected_files.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::crypto {
namespace {

// A trust file holds a few certificates; a larger one is not ours.
constexpr std::size_t kMaxTrustFileBytes = 1024 * 1024;
constexpr std::string_view kTrustFileSuffix = ".pem";

void AddCertificatesOf(const std::string& pem, X509_STORE* store) {
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) {
        return;
    }
    while (X509Ptr certificate{PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)}) {
        // Adding a certificate the store already holds is not an error worth stopping for.
        X509_STORE_add_cert(store, certificate.get());
    }
    ERR_clear_error();
}

}  // namespace

HRESULT LoadTrustStore(std::u16string_view folder, X509StorePtr* store) {
    std::string native;
    if (const HRESULT hr = files::FileSystemPath(folder, &native); FAILED(hr)) {
        return hr;
    }
    X509StorePtr loaded(X509_STORE_new());
    if (!loaded) {
        return E_OUTOFMEMORY;
    }
    // Whoever may change the store decides which code counts as signed: a store others may
    // change, or one that is not there, trusts nothing; so does a trust file others may change.
    kernel::UniqueFd opened;
    if (files::OpenProtectedFolder(native, &opened) == ERROR_SUCCESS) {
        files::ForEachProtectedFolderEntry(opened, [&](const std::string& name) {
            kernel::UniqueFd file;
            std::string pem;
            if (name.ends_with(kTrustFileSuffix) &&
                files::OpenProtectedFile(opened, name, &file) == ERROR_SUCCESS &&
                SUCCEEDED(files::ReadWholeOpenFile(file, kMaxTrustFileBytes, &pem))) {
                AddCertificatesOf(pem, loaded.get());
            }
        });
    }
    *store = std::move(loaded);
    return S_OK;
}

}  // namespace haldor::crypto
