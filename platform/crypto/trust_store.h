// The certificate authorities a library's signer must chain to.
#pragma once

#include <string_view>

#include "platform/base/hresult.h"
#include "platform/crypto/openssl_handles.h"

namespace haldor::crypto {

// A store holding every certificate of the PEM files ("*.pem", each with one certificate or
// several) directly in `folder`, a model path. Other files, and PEM blocks that are no
// certificate, are passed over. The store decides which code counts as signed, so it is read
// only as protected_files.h allows: a trust file that is a link or that others may change is
// passed over too, and a folder that is missing, a link or changeable by others gives an empty
// store, which trusts nothing.
// S_OK, a path failure of the file seam, or E_OUTOFMEMORY.
HRESULT LoadTrustStore(std::u16string_view folder, X509StorePtr* store);

}  // namespace haldor::crypto
