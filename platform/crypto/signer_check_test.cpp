#include "platform/crypto/signer_check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/crypto/appended_signature.h"
#include "platform/crypto/library_signing.h"
#include "platform/crypto/openssl_handles.h"
#include "platform/crypto/signature_results.h"
#include "platform/crypto/test_certificates_test_support.h"
#include "platform/crypto/text_bytes_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/kernel/unique_fd.h"
#include "platform/text/convert.h"

namespace haldor::crypto {
namespace {

using testing::Bytes;
using testing::IssueCertificate;
using testing::TestIdentity;

// One set of authorities and signers for the whole suite: making keys is the slow part.
struct Identities {
    TestIdentity root = IssueCertificate({.commonName = "Test Root Authority", .authority = true});
    TestIdentity intermediate =
        IssueCertificate({.commonName = "Test Code Signing Authority", .authority = true}, &root);
    TestIdentity signer = IssueCertificate({.commonName = "Test Plug-in Maker"}, &intermediate);
    TestIdentity directSigner = IssueCertificate({.commonName = "Direct Maker"}, &root);
    TestIdentity otherRoot =
        IssueCertificate({.commonName = "Untrusted Authority", .authority = true});
    TestIdentity lookAlikeRoot =
        IssueCertificate({.commonName = "Test Root Authority", .authority = true});
};

const Identities& Ids() {
    static const Identities* identities = new Identities;
    return *identities;
}

const std::vector<BYTE>& Library() {
    static const std::vector<BYTE> library = Bytes(
        "\x7f"
        "ELF stands in for a real library");
    return library;
}

std::vector<BYTE> Sign(const TestIdentity& signer, const std::string& chain = {},
                       const std::vector<BYTE>& library = Library()) {
    std::vector<BYTE> signedLibrary;
    EXPECT_EQ(SignLibrary(library, signer.keyPem, signer.certificatePem, chain, &signedLibrary),
              S_OK);
    return signedLibrary;
}

class SignerCheckTest : public ::testing::Test {
protected:
    void SetUp() override { InstallStore(); }

    // The trust store as installed: the root authority, protected.
    void InstallStore() {
        std::filesystem::create_directory(TrustFolder());
        // Set, not left to the umask: a store others may change trusts nothing.
        chmod(TrustFolder().c_str(), 0755);
        Write(TrustFolder() / "root.pem", Ids().root.certificatePem);
    }

    std::filesystem::path TrustFolder() const { return m_folder.path() / "trust"; }

    static void Write(const std::filesystem::path& path, const std::string& bytes,
                      mode_t mode = 0644) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        chmod(path.c_str(), mode);
    }

    HRESULT Check(const std::vector<BYTE>& file, LibrarySigner* signer) {
        const std::filesystem::path path = m_folder.path() / "library.so";
        Write(path, std::string(file.begin(), file.end()));
        kernel::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
        EXPECT_TRUE(fd.valid());
        return QueryLibrarySigner(fd.get(), Utf8ToUtf16(TrustFolder().string()), signer);
    }

    HRESULT Check(const std::vector<BYTE>& file) {
        LibrarySigner signer;
        return Check(file, &signer);
    }

    haldor::testing::TemporaryFolder m_folder;
};

TEST_F(SignerCheckTest, ASignatureThroughACarriedIntermediateGivesTheSignersNames) {
    LibrarySigner signer;
    ASSERT_EQ(Check(Sign(Ids().signer, Ids().intermediate.certificatePem), &signer), S_OK);
    EXPECT_EQ(signer.issuer, u"Test Code Signing Authority");
    EXPECT_EQ(signer.subject, u"Test Plug-in Maker");
}

TEST_F(SignerCheckTest, ASignerIssuedByTheTrustedAuthorityItselfIsAccepted) {
    LibrarySigner signer;
    ASSERT_EQ(Check(Sign(Ids().directSigner), &signer), S_OK);
    EXPECT_EQ(signer.issuer, u"Test Root Authority");
    EXPECT_EQ(signer.subject, u"Direct Maker");
}

TEST_F(SignerCheckTest, RefusesEachKindOfBadSignature) {
    const Identities& ids = Ids();
    const TestIdentity strangerSigner =
        IssueCertificate({.commonName = "Stranger"}, &ids.otherRoot);
    // The names the product checks for, on a certificate from an authority it does not trust.
    const TestIdentity lookAlikeSigner =
        IssueCertificate({.commonName = "Test Plug-in Maker"}, &ids.lookAlikeRoot);
    const TestIdentity selfSigned = IssueCertificate({.commonName = "Test Root Authority"});
    const TestIdentity expired = IssueCertificate(
        {.commonName = "Late Maker", .validFromDays = -30, .validUntilDays = -1}, &ids.root);
    const TestIdentity notYetValid = IssueCertificate(
        {.commonName = "Early Maker", .validFromDays = 2, .validUntilDays = 30}, &ids.root);
    const TestIdentity expiredAuthority = IssueCertificate({.commonName = "Old Authority",
                                                            .authority = true,
                                                            .validFromDays = -30,
                                                            .validUntilDays = -1},
                                                           &ids.root);
    const TestIdentity underExpiredAuthority =
        IssueCertificate({.commonName = "Maker"}, &expiredAuthority);
    const TestIdentity notForCode =
        IssueCertificate({.commonName = "Mail Signer", .codeSigning = false}, &ids.root);
    std::vector<BYTE> tampered = Sign(ids.directSigner);
    tampered[4] ^= 0x20;

    const struct {
        const char* what;
        std::vector<BYTE> file;
        HRESULT expected;
    } cases[] = {
        {"unsigned", Library(), TRUST_E_NOSIGNATURE},
        {"intermediate not carried", Sign(ids.signer), CERT_E_UNTRUSTEDROOT},
        {"authority not in the store", Sign(strangerSigner, ids.otherRoot.certificatePem),
         CERT_E_UNTRUSTEDROOT},
        {"look-alike authority with the right names",
         Sign(lookAlikeSigner, ids.lookAlikeRoot.certificatePem), CERT_E_UNTRUSTEDROOT},
        {"self-signed", Sign(selfSigned), CERT_E_UNTRUSTEDROOT},
        {"expired", Sign(expired), CERT_E_EXPIRED},
        {"not yet valid", Sign(notYetValid), CERT_E_EXPIRED},
        {"expired intermediate", Sign(underExpiredAuthority, expiredAuthority.certificatePem),
         CERT_E_EXPIRED},
        {"not for signing code", Sign(notForCode), CERT_E_WRONG_USAGE},
        {"library changed after signing", tampered, TRUST_E_BAD_DIGEST},
    };
    for (const auto& c : cases) {
        LibrarySigner signer{u"kept", u"kept"};
        EXPECT_EQ(Check(c.file, &signer), c.expected) << c.what;
        EXPECT_EQ(signer.issuer, u"kept") << c.what;
        EXPECT_EQ(signer.subject, u"kept") << c.what;
    }
}

// Signed data made here with OpenSSL directly, in shapes the signing program never makes.
std::vector<BYTE> SignedWithOpenssl(const std::vector<const TestIdentity*>& signers,
                                    unsigned int flags) {
    std::vector<X509Ptr> certificates;
    std::vector<EvpPkeyPtr> keys;
    for (const TestIdentity* signer : signers) {
        BioPtr certificateBio(BIO_new_mem_buf(signer->certificatePem.data(),
                                              static_cast<int>(signer->certificatePem.size())));
        BioPtr keyBio(
            BIO_new_mem_buf(signer->keyPem.data(), static_cast<int>(signer->keyPem.size())));
        certificates.emplace_back(
            PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr));
        keys.emplace_back(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    }
    BioPtr content(BIO_new_mem_buf(Library().data(), static_cast<int>(Library().size())));
    const unsigned int common = CMS_BINARY | CMS_DETACHED | CMS_PARTIAL | flags;
    CmsPtr cms(CMS_sign(nullptr, nullptr, nullptr, nullptr, common));
    for (std::size_t i = 0; i < signers.size(); ++i) {
        EXPECT_NE(
            CMS_add1_signer(cms.get(), certificates[i].get(), keys[i].get(), EVP_sha256(), common),
            nullptr);
    }
    EXPECT_EQ(CMS_final(cms.get(), content.get(), nullptr, common), 1);
    std::vector<BYTE> der(static_cast<std::size_t>(i2d_CMS_ContentInfo(cms.get(), nullptr)));
    unsigned char* out = der.data();
    i2d_CMS_ContentInfo(cms.get(), &out);
    return AppendSignature(Library(), der);
}

TEST_F(SignerCheckTest, RefusesSignaturesWithoutOneKnownSigner) {
    const struct {
        const char* what;
        std::vector<BYTE> file;
    } cases[] = {
        {"signer's certificate left out", SignedWithOpenssl({&Ids().directSigner}, CMS_NOCERTS)},
        {"two signers", SignedWithOpenssl({&Ids().directSigner, &Ids().signer}, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Check(c.file), TRUST_E_NO_SIGNER_CERT) << c.what;
    }
    // The same shape with its one signer's certificate passes, so the refusals above are about
    // the signers alone.
    EXPECT_EQ(Check(SignedWithOpenssl({&Ids().directSigner}, 0)), S_OK);
}

TEST_F(SignerCheckTest, TrustComesOnlyFromTheStoreFolder) {
    const std::vector<BYTE> file = Sign(Ids().directSigner);
    std::filesystem::remove(TrustFolder() / "root.pem");
    // Files that are not certificates, or not named as trust files, add nothing.
    Write(TrustFolder() / "notes.pem", "not a certificate");
    Write(TrustFolder() / "root.crt", Ids().root.certificatePem);
    EXPECT_EQ(Check(file), CERT_E_UNTRUSTEDROOT);

    // Several certificates in one file all count.
    Write(TrustFolder() / "bundle.pem", Ids().otherRoot.certificatePem + Ids().root.certificatePem);
    EXPECT_EQ(Check(file), S_OK);

    std::filesystem::remove_all(TrustFolder());
    EXPECT_EQ(Check(file), CERT_E_UNTRUSTEDROOT);
}

// A trust file is read up to one megabyte; a larger one adds nothing (text after the certificate
// is no certificate, so the padding changes nothing else).
TEST_F(SignerCheckTest, ATrustFileIsReadUpToItsLimitAndNotOneBytePast) {
    const std::vector<BYTE> file = Sign(Ids().directSigner);
    const std::string& root = Ids().root.certificatePem;
    const std::size_t limit = std::size_t{1} << 20;
    Write(TrustFolder() / "root.pem", root + std::string(limit - root.size(), '\n'));
    EXPECT_EQ(Check(file), S_OK);
    Write(TrustFolder() / "root.pem", root + std::string(limit + 1 - root.size(), '\n'));
    EXPECT_EQ(Check(file), CERT_E_UNTRUSTEDROOT);
}

// Whoever may change the store or a file in it could make any library count as signed.
TEST_F(SignerCheckTest, TrustComesOnlyFromAStoreNobodyElseMayChange) {
    const std::vector<BYTE> file = Sign(Ids().directSigner);
    const std::filesystem::path elsewhere = m_folder.path() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    chmod(elsewhere.c_str(), 0755);
    Write(elsewhere / "root.pem", Ids().root.certificatePem);
    const std::filesystem::path realTrust = m_folder.path() / "real_trust";

    const struct {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"store folder writable by its group", [&] { chmod(TrustFolder().c_str(), 0775); }},
        {"store folder writable by all", [&] { chmod(TrustFolder().c_str(), 0777); }},
        {"store folder that is a link",
         [&] {
             std::filesystem::rename(TrustFolder(), realTrust);
             std::filesystem::create_directory_symlink(realTrust, TrustFolder());
         }},
        {"certificate that is a link",
         [&] {
             std::filesystem::remove(TrustFolder() / "root.pem");
             std::filesystem::create_symlink(elsewhere / "root.pem", TrustFolder() / "root.pem");
         }},
        {"certificate writable by all",
         [&] { Write(TrustFolder() / "root.pem", Ids().root.certificatePem, 0666); }},
        {"certificate writable by its group",
         [&] { Write(TrustFolder() / "root.pem", Ids().root.certificatePem, 0664); }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(TrustFolder());
        std::filesystem::remove_all(realTrust);
        InstallStore();
        ASSERT_EQ(Check(file), S_OK) << c.what << ": the store as installed trusts the signer";
        c.arrange();
        EXPECT_EQ(Check(file), CERT_E_UNTRUSTEDROOT) << c.what;
    }
}

// A trust file others may change is passed over; the protected ones beside it still count.
TEST_F(SignerCheckTest, AnUnprotectedTrustFileDoesNotSpoilTheRest) {
    Write(TrustFolder() / "other.pem", Ids().otherRoot.certificatePem, 0666);
    EXPECT_EQ(Check(Sign(Ids().directSigner)), S_OK);
}

// Outside input: a library file can be anything. Each of these is refused after one pass over
// it, with memory bounded by the file size cap.
TEST_F(SignerCheckTest, RefusesCraftedSignaturesCheaply) {
    const std::vector<BYTE> good = Sign(Ids().directSigner);
    AppendedSignature parts;
    ASSERT_TRUE(FindAppendedSignature(good, &parts));
    const std::vector<BYTE> der(parts.signature.begin(), parts.signature.end());

    std::vector<BYTE> hugeLength(8 * 1024 * 1024, 0x41);
    hugeLength.insert(hugeLength.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    hugeLength.insert(hugeLength.end(), kSignatureMagic.begin(), kSignatureMagic.end());

    std::vector<BYTE> garbage(kMaxSignatureBytes);
    std::mt19937 random(31);
    for (BYTE& byte : garbage) {
        byte = static_cast<BYTE>(random());
    }
    // Constructed, indefinite-length elements nested far deeper than any real signature.
    std::vector<BYTE> deepNesting;
    for (std::size_t i = 0; i < kMaxSignatureBytes / 2; ++i) {
        deepNesting.insert(deepNesting.end(), {0x30, 0x80});
    }
    std::vector<BYTE> trailingBytes = der;
    trailingBytes.push_back(0);

    const struct {
        const char* what;
        std::vector<BYTE> file;
    } cases[] = {
        {"trailer claiming a huge length", hugeLength},
        {"truncated signature",
         AppendSignature(Library(), std::vector<BYTE>(der.begin(), der.begin() + der.size() / 2))},
        {"garbage in place of the signature", AppendSignature(Library(), garbage)},
        {"deeply nested signature", AppendSignature(Library(), deepNesting)},
        {"bytes after the signature", AppendSignature(Library(), trailingBytes)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Check(c.file), TRUST_E_NOSIGNATURE) << c.what;
    }
}

TEST_F(SignerCheckTest, AFileAboveTheCapIsRefusedUnread) {
    const std::filesystem::path path = m_folder.path() / "huge.so";
    Write(path, "");
    // Sparse: the size is claimed without the disk space.
    std::filesystem::resize_file(path, kMaxSignedLibraryBytes + 1);
    kernel::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    LibrarySigner signer;
    EXPECT_EQ(QueryLibrarySigner(fd.get(), Utf8ToUtf16(TrustFolder().string()), &signer),
              HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE));
}

TEST(LibrarySigningTest, RefusesAKeyThatIsNotTheCertificates) {
    const TestIdentity a = IssueCertificate({.commonName = "A"});
    const TestIdentity b = IssueCertificate({.commonName = "B"});
    std::vector<BYTE> out = Bytes("untouched");
    const struct {
        const char* what;
        std::string key;
        std::string certificate;
    } cases[] = {
        {"mismatched pair", a.keyPem, b.certificatePem},
        {"no key", "", a.certificatePem},
        {"no certificate", a.keyPem,
         "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SignLibrary(Library(), c.key, c.certificate, {}, &out), E_INVALIDARG) << c.what;
        EXPECT_EQ(out, Bytes("untouched")) << c.what;
    }
}

}  // namespace
}  // namespace haldor::crypto
