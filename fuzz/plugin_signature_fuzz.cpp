// Checks arbitrary bytes as a signed plug-in library, the way the loader checks a file before it
// loads it: the appended signature is found and split off, parsed as signed data and verified
// against an empty trust store, so the parsing runs in full but nothing can pass. A signature
// that is found must lie inside the file, before its trailer.
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/crypto/appended_signature.h"
#include "platform/crypto/signer_check.h"
#include "platform/kernel/unique_fd.h"

namespace {

std::u16string g_trustStore;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char store[] = "/tmp/haldor-signature-fuzz-XXXXXX";
    if (mkdtemp(store) == nullptr) {
        std::abort();
    }
    g_trustStore = std::u16string(store, store + sizeof store - 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const BYTE> file(data, size);
    haldor::crypto::AppendedSignature found;
    if (haldor::crypto::FindAppendedSignature(file, &found)) {
        FuzzCheck(found.signedBytes.data() == data);
        FuzzCheck(found.signedBytes.size() + found.signature.size() +
                      haldor::crypto::kSignatureTrailerBytes ==
                  size);
    }
    haldor::kernel::UniqueFd library(memfd_create("fuzzed.so", MFD_CLOEXEC));
    FuzzCheck(library.valid());
    FuzzCheck(write(library.get(), data, size) == static_cast<ssize_t>(size));
    haldor::crypto::LibrarySigner signer;
    FuzzCheck(FAILED(haldor::crypto::QueryLibrarySigner(library.get(), g_trustStore, &signer)));
    return 0;
}
