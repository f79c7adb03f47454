#include "platform/module/signed_libraries.h"

#include "platform/crypto/signature_results.h"
#include "platform/module/executable_folder.h"
#include "platform/module/library_file_open.h"
#include "platform/module/loaded_library_files.h"
#include "platform/module/modules_testing.h"

namespace {

std::function<void()>& BeforeCheckedLoad() {
    static auto* hook = new std::function<void()>;
    return *hook;
}

}  // namespace

HMODULE LoadSignedLibraryW(const WCHAR* fileName, const AcceptLibrarySigner& acceptSigner) {
    if (fileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    haldor::module::OpenedLibraryFile library;
    if (const DWORD error = haldor::module::OpenLibraryFile(fileName, &library);
        error != ERROR_SUCCESS) {
        SetLastError(error);
        return nullptr;
    }
    haldor::crypto::LibrarySigner signer;
    if (const HRESULT hr = haldor::crypto::QueryLibrarySigner(library.bytes.get(),
                                                              SignerTrustStoreFolder(), &signer);
        FAILED(hr)) {
        SetLastError(static_cast<DWORD>(hr));
        return nullptr;
    }
    if (acceptSigner && !acceptSigner(signer)) {
        SetLastError(static_cast<DWORD>(TRUST_E_SUBJECT_NOT_TRUSTED));
        return nullptr;
    }
    if (BeforeCheckedLoad()) {
        BeforeCheckedLoad()();
    }
    return haldor::module::LoadLibraryFile(std::move(library));
}

std::u16string SignerTrustStoreFolder() {
    return GetExecutableFolder() + u"/trusted_signers";
}

namespace module_testing {

void SetBeforeCheckedLibraryLoad(std::function<void()> hook) {
    BeforeCheckedLoad() = std::move(hook);
}

}  // namespace module_testing
