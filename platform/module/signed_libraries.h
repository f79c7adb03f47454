// Loading a library file only when a signer the program trusts signed it.
//
// The trust store is the folder "trusted_signers" in the executable's folder: PEM files of the
// certificate authorities whose code-signing certificates the program accepts (trust_store.h).
// It is installed with the program, where the program's user cannot add an authority; a store
// in the per-user folder would let anything running as the user vouch for its own code.
#pragma once

#include <functional>
#include <string>

#include "platform/crypto/signer_check.h"
#include "platform/module/modules.h"

// Decides, from the names of a signer whose signature has been verified, whether its code may
// run. Called before any code of the library runs.
using AcceptLibrarySigner = std::function<bool(const haldor::crypto::LibrarySigner& signer)>;

// LoadLibraryW of a library file that must carry a valid signature (signer_check.h) checked
// against the trust store, on the sealed copy of its bytes that is then loaded
// (library_file_open.h): a file put in the library's place, or bytes written into it, after the
// check are not what runs. `acceptSigner` then tests the signer's
// names; an empty one accepts every trusted signer. Null on failure with the last error:
// - the failures of LoadLibraryW for a file (ERROR_MOD_NOT_FOUND, ERROR_ACCESS_DENIED, ...);
// - the signer check's result (TRUST_E_NOSIGNATURE, CERT_E_UNTRUSTEDROOT, CERT_E_EXPIRED, ...,
//   signature_results.h), as a DWORD;
// - TRUST_E_SUBJECT_NOT_TRUSTED when `acceptSigner` refuses the signer.
// Built-in system libraries carry no signature and are not found here.
HMODULE LoadSignedLibraryW(const WCHAR* fileName, const AcceptLibrarySigner& acceptSigner);

// The trust store folder, as a model path.
std::u16string SignerTrustStoreFolder();
