// sign_library: appends a signature to a library file, so the program's signer check accepts it.
//
//   sign_library <library> <key.pem> <certificate.pem> [<chain.pem>]
//
// The library is replaced by its signed form. The chain file holds the authorities between the
// signer's certificate and the one the program trusts, when there are any.
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/library_signing.h"
#include "platform/crypto/signer_check.h"
#include "platform/files/file_read.h"
#include "platform/files/file_replace.h"
#include "platform/files/standard_error.h"
#include "platform/text/convert.h"

namespace {

// Key and certificate files are a few kilobytes.
constexpr std::size_t kMaxPemBytes = 1024 * 1024;

int Fail(std::string_view message) {
    const std::string line = "sign_library: " + std::string(message) + "\n";
    WriteStandardError(line.data(), line.size());
    return 1;
}

bool ReadPem(const char* path, std::string* text) {
    return SUCCEEDED(haldor::files::ReadWholeFile(Utf8ToUtf16(path), kMaxPemBytes, text));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        return Fail("usage: sign_library <library> <key.pem> <certificate.pem> [<chain.pem>]");
    }
    const std::u16string libraryPath = Utf8ToUtf16(argv[1]);
    std::vector<BYTE> library;
    if (FAILED(haldor::files::ReadWholeFile(libraryPath, haldor::crypto::kMaxSignedLibraryBytes,
                                            &library))) {
        return Fail(std::string("cannot read ") + argv[1]);
    }
    std::string key;
    std::string certificate;
    std::string chain;
    if (!ReadPem(argv[2], &key) || !ReadPem(argv[3], &certificate) ||
        (argc == 5 && !ReadPem(argv[4], &chain))) {
        return Fail("cannot read the key, certificate or chain file");
    }
    std::vector<BYTE> signedLibrary;
    if (FAILED(haldor::crypto::SignLibrary(library, key, certificate, chain, &signedLibrary))) {
        return Fail("the key and certificate do not make a signature");
    }
    const std::string_view bytes(reinterpret_cast<const char*>(signedLibrary.data()),
                                 signedLibrary.size());
    if (FAILED(haldor::files::ReplaceFileDurably(libraryPath, bytes))) {
        return Fail(std::string("cannot write ") + argv[1]);
    }
    return 0;
}
