#include "platform/module/signed_libraries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/crypto/appended_signature.h"
#include "platform/crypto/library_signing.h"
#include "platform/crypto/signature_results.h"
#include "platform/crypto/test_certificates_test_support.h"
#include "platform/module/executable_folder_testing.h"
#include "platform/module/modules_testing.h"
#include "platform/module/test_libraries_test_support.h"

namespace {

using haldor::crypto::LibrarySigner;
using haldor::crypto::testing::IssueCertificate;
using haldor::crypto::testing::TestIdentity;
using haldor::module::testing::Answer;
using haldor::module::testing::kLibrary42;
using haldor::module::testing::kLibrary7;
using haldor::module::testing::ScratchLibraries;

struct Identities {
    TestIdentity root = IssueCertificate({.commonName = "Plug-in Root", .authority = true});
    TestIdentity signer = IssueCertificate({.commonName = "Plug-in Maker"}, &root);
    TestIdentity otherRoot = IssueCertificate({.commonName = "Other Root", .authority = true});
};

const Identities& Ids() {
    static const Identities* identities = new Identities;
    return *identities;
}

std::vector<BYTE> Signed(const std::vector<BYTE>& library, const TestIdentity& signer,
                         const std::string& chain = {}) {
    std::vector<BYTE> signedLibrary;
    EXPECT_EQ(haldor::crypto::SignLibrary(library, signer.keyPem, signer.certificatePem, chain,
                                          &signedLibrary),
              S_OK);
    return signedLibrary;
}

// Rewrites the file through its own name and inode, as its owner may.
void WriteInPlace(const std::filesystem::path& path, const std::vector<BYTE>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

class SignedLibrariesTest : public ::testing::Test {
protected:
    void SetUp() override {
        module_testing::SetExecutableFolder(ScratchLibraries::ModelPath(m_libraries.Root()));
        const std::filesystem::path trust = m_libraries.Root() / "trusted_signers";
        std::filesystem::create_directory(trust);
        chmod(trust.c_str(), 0755);
        std::ofstream(trust / "root.pem") << Ids().root.certificatePem;
        chmod((trust / "root.pem").c_str(), 0644);
        SetLastError(ERROR_SUCCESS);
    }
    void TearDown() override {
        module_testing::SetBeforeCheckedLibraryLoad({});
        module_testing::ResetExecutableFolder();
    }

    // A copy of the library, signed by `signer`, in the scratch folder.
    std::u16string PlaceSigned(const char* library, const std::string& name,
                               const TestIdentity& signer) {
        ScratchLibraries::Write(m_libraries.Folder() / name,
                                Signed(ScratchLibraries::Read(library), signer));
        return ScratchLibraries::ModelPath(m_libraries.Folder() / name);
    }

    ScratchLibraries m_libraries;
};

TEST_F(SignedLibrariesTest, TheTrustStoreIsBesideTheExecutable) {
    EXPECT_EQ(SignerTrustStoreFolder(),
              ScratchLibraries::ModelPath(m_libraries.Root() / "trusted_signers"));
}

TEST_F(SignedLibrariesTest, ALibraryFromATrustedSignerLoadsAndRuns) {
    const std::u16string path = PlaceSigned(kLibrary42, "plugin.so", Ids().signer);
    LibrarySigner seen;
    HMODULE module = LoadSignedLibraryW(path.c_str(), [&](const LibrarySigner& signer) {
        seen = signer;
        return true;
    });
    ASSERT_NE(module, nullptr) << std::hex << GetLastError();
    EXPECT_EQ(seen.issuer, u"Plug-in Root");
    EXPECT_EQ(seen.subject, u"Plug-in Maker");
    EXPECT_EQ(Answer(module), 42);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(SignedLibrariesTest, ADllNameLoadsTheSignedSoFile) {
    PlaceSigned(kLibrary42, "plugin.so", Ids().signer);
    const std::u16string name = ScratchLibraries::ModelPath(m_libraries.Folder() / "plugin.DLL");
    HMODULE module = LoadSignedLibraryW(name.c_str(), {});
    ASSERT_NE(module, nullptr) << std::hex << GetLastError();
    EXPECT_EQ(Answer(module), 42);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(SignedLibrariesTest, NamesThatLeadToNoFileAreRefusedBeforeAnyCheck) {
    PlaceSigned(kLibrary42, "plugin.so", Ids().signer);
    const std::u16string missing = ScratchLibraries::ModelPath(m_libraries.Folder() / "none.dll");
    const struct {
        const char* what;
        const WCHAR* name;
        DWORD error;
    } cases[] = {
        {"null", nullptr, ERROR_INVALID_PARAMETER},
        {"missing", missing.c_str(), ERROR_MOD_NOT_FOUND},
        {"relative", u"libraries/plugin.so", ERROR_MOD_NOT_FOUND},
        {"drive form", u"C:\\libraries\\plugin.dll", ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        bool asked = false;
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(LoadSignedLibraryW(c.name, [&](const LibrarySigner&) { return asked = true; }),
                  nullptr)
            << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        EXPECT_FALSE(asked) << c.what;
    }
}

TEST_F(SignedLibrariesTest, RefusedLibrariesRunNoCode) {
    const Identities& ids = Ids();
    const std::vector<BYTE> library = ScratchLibraries::Read(kLibrary7);
    const TestIdentity stranger = IssueCertificate({.commonName = "Plug-in Maker"}, &ids.otherRoot);
    // A certificate of its own making that carries the names a signer check looks for.
    const TestIdentity selfSigned = IssueCertificate({.commonName = "Plug-in Root"});
    const TestIdentity expired = IssueCertificate(
        {.commonName = "Plug-in Maker", .validFromDays = -60, .validUntilDays = -30}, &ids.root);
    std::vector<BYTE> tampered = Signed(library, ids.signer);
    tampered[library.size() - 1] ^= 1;
    std::vector<BYTE> truncated = Signed(library, ids.signer);
    haldor::crypto::AppendedSignature parts;
    ASSERT_TRUE(haldor::crypto::FindAppendedSignature(truncated, &parts));
    truncated = haldor::crypto::AppendSignature(
        library, std::vector<BYTE>(parts.signature.begin(), parts.signature.end() - 40));
    std::vector<BYTE> hugeLength = library;
    hugeLength.insert(hugeLength.end(), {0xFF, 0xFF, 0xFF, 0x7F});
    hugeLength.insert(hugeLength.end(), haldor::crypto::kSignatureMagic.begin(),
                      haldor::crypto::kSignatureMagic.end());

    const struct {
        const char* what;
        std::vector<BYTE> file;
        HRESULT error;
    } cases[] = {
        {"unsigned", library, TRUST_E_NOSIGNATURE},
        {"signed by an authority not in the store",
         Signed(library, stranger, ids.otherRoot.certificatePem), CERT_E_UNTRUSTEDROOT},
        {"self-signed with the right names", Signed(library, selfSigned), CERT_E_UNTRUSTEDROOT},
        {"expired", Signed(library, expired), CERT_E_EXPIRED},
        {"changed after signing", tampered, TRUST_E_BAD_DIGEST},
        {"truncated signature", truncated, TRUST_E_NOSIGNATURE},
        {"trailer claiming a huge length", hugeLength, TRUST_E_NOSIGNATURE},
    };
    for (const auto& c : cases) {
        ScratchLibraries::Write(m_libraries.Folder() / "plugin.so", c.file);
        const std::u16string path = ScratchLibraries::ModelPath(m_libraries.Folder() / "plugin.so");
        bool asked = false;
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(
            LoadSignedLibraryW(path.c_str(), [&](const LibrarySigner&) { return asked = true; }),
            nullptr)
            << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << c.what;
        EXPECT_FALSE(asked) << c.what << ": names of an unverified signer were handed out";
    }
    EXPECT_FALSE(ScratchLibraries::Ran(7));
}

TEST_F(SignedLibrariesTest, AnUnsignedLibraryLoadsOnlyWhereNoSignatureIsRequired) {
    const std::u16string path = m_libraries.Place(kLibrary7, "unsigned.so");
    EXPECT_EQ(LoadSignedLibraryW(path.c_str(), {}), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(TRUST_E_NOSIGNATURE));
    EXPECT_FALSE(ScratchLibraries::Ran(7));

    HMODULE module = LoadLibraryW(path.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(Answer(module), 7);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(SignedLibrariesTest, ASignerTheCallerRefusesRunsNoCode) {
    const std::u16string path = PlaceSigned(kLibrary7, "plugin.so", Ids().signer);
    EXPECT_EQ(LoadSignedLibraryW(path.c_str(), [](const LibrarySigner&) { return false; }),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(TRUST_E_SUBJECT_NOT_TRUSTED));
    EXPECT_FALSE(ScratchLibraries::Ran(7));
}

TEST_F(SignedLibrariesTest, AFileSwappedInAfterTheCheckIsNotWhatRuns) {
    const std::u16string path = PlaceSigned(kLibrary42, "plugin.so", Ids().signer);
    const std::filesystem::path swapIn = m_libraries.Folder() / "unsigned.so";
    m_libraries.Place(kLibrary7, "unsigned.so");
    module_testing::SetBeforeCheckedLibraryLoad(
        [&] { std::filesystem::rename(swapIn, m_libraries.Folder() / "plugin.so"); });

    HMODULE module = LoadSignedLibraryW(path.c_str(), {});
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(Answer(module), 42) << "the checked bytes are the bytes run";
    EXPECT_FALSE(ScratchLibraries::Ran(7));
    EXPECT_TRUE(FreeLibrary(module));

    // The file now at the path is the unsigned one, and is refused as such.
    module_testing::SetBeforeCheckedLibraryLoad({});
    EXPECT_EQ(LoadSignedLibraryW(path.c_str(), {}), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(TRUST_E_NOSIGNATURE));
}

TEST_F(SignedLibrariesTest, ATrustStoreOthersMayChangeTrustsNoSigner) {
    const std::u16string path = PlaceSigned(kLibrary7, "plugin.so", Ids().signer);
    chmod((m_libraries.Root() / "trusted_signers").c_str(), 0775);
    EXPECT_EQ(LoadSignedLibraryW(path.c_str(), {}), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(CERT_E_UNTRUSTEDROOT));
    EXPECT_FALSE(ScratchLibraries::Ran(7));

    chmod((m_libraries.Root() / "trusted_signers").c_str(), 0755);
    HMODULE module = LoadSignedLibraryW(path.c_str(), {});
    ASSERT_NE(module, nullptr) << std::hex << GetLastError();
    EXPECT_EQ(Answer(module), 7);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(SignedLibrariesTest, BytesWrittenIntoTheFileAfterTheCheckAreNotWhatRuns) {
    const std::u16string path = PlaceSigned(kLibrary42, "plugin.so", Ids().signer);
    module_testing::SetBeforeCheckedLibraryLoad([&] {
        // The owner rewrites the checked file in place: the same file, other bytes.
        WriteInPlace(m_libraries.Folder() / "plugin.so", ScratchLibraries::Read(kLibrary7));
    });

    HMODULE module = LoadSignedLibraryW(path.c_str(), {});
    ASSERT_NE(module, nullptr) << std::hex << GetLastError();
    EXPECT_EQ(Answer(module), 42) << "the checked bytes are the bytes run";
    EXPECT_FALSE(ScratchLibraries::Ran(7));
    EXPECT_TRUE(FreeLibrary(module));

    module_testing::SetBeforeCheckedLibraryLoad({});
    EXPECT_EQ(LoadSignedLibraryW(path.c_str(), {}), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(TRUST_E_NOSIGNATURE));
}

// A library loaded without a signature, whose file then got a good one, is not handed out as a
// signed load: the loaded object is the unsigned bytes.
TEST_F(SignedLibrariesTest, AnUnsignedLoadIsNotPassedOffAsASignedOne) {
    const std::u16string path = m_libraries.Place(kLibrary42, "plugin.so");
    HMODULE unsignedModule = LoadLibraryW(path.c_str());
    ASSERT_NE(unsignedModule, nullptr);
    WriteInPlace(m_libraries.Folder() / "plugin.so",
                 Signed(ScratchLibraries::Read(kLibrary42), Ids().signer));

    EXPECT_EQ(LoadSignedLibraryW(path.c_str(), {}), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_TRUE(FreeLibrary(unsignedModule));

    HMODULE signedModule = LoadSignedLibraryW(path.c_str(), {});
    ASSERT_NE(signedModule, nullptr) << std::hex << GetLastError();
    EXPECT_EQ(Answer(signedModule), 42);
    EXPECT_TRUE(FreeLibrary(signedModule));
}

TEST_F(SignedLibrariesTest, ASignedFileOthersMayWriteIsRefused) {
    const std::u16string path = PlaceSigned(kLibrary7, "plugin.so", Ids().signer);
    chmod((m_libraries.Folder() / "plugin.so").c_str(), 0666);
    EXPECT_EQ(LoadSignedLibraryW(path.c_str(), {}), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(ScratchLibraries::Ran(7));
}

}  // namespace
