#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/crypto/signer_check.h"
#include "platform/crypto/test_certificates_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/kernel/unique_fd.h"
#include "platform/module/child_process_test_support.h"
#include "platform/text/convert.h"

namespace haldor::crypto {
namespace {

using testing::IssueCertificate;
using testing::TestIdentity;

void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SignLibraryProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A store counts only when nobody else may change it, whatever the umask.
        namespace fs = std::filesystem;
        fs::create_directory(Path("trust"));
        fs::permissions(Path("trust"), fs::perms::owner_all | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec);
        Write(Path("trust") / "root.pem", m_root.certificatePem);
        fs::permissions(Path("trust") / "root.pem", fs::perms::owner_read | fs::perms::owner_write |
                                                        fs::perms::group_read |
                                                        fs::perms::others_read);
        Write(Path("key.pem"), m_signer.keyPem);
        Write(Path("signer.pem"), m_signer.certificatePem);
        Write(Path("chain.pem"), m_intermediate.certificatePem);
        Write(Path("library.so"), kLibrary);
    }

    std::filesystem::path Path(const std::string& name) const { return m_folder.path() / name; }

    ::haldor::testing::ProgramResult Run(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), HALDOR_SIGN_LIBRARY_PROGRAM);
        return ::haldor::testing::RunProgram(arguments, {.mergeStandardError = true});
    }

    HRESULT CheckLibrary(LibrarySigner* signer) const {
        kernel::UniqueFd fd(open(Path("library.so").c_str(), O_RDONLY | O_CLOEXEC));
        return QueryLibrarySigner(fd.get(), Utf8ToUtf16(Path("trust").string()), signer);
    }

    static constexpr const char* kLibrary =
        "\x7f"
        "ELF library to sign";
    ::haldor::testing::TemporaryFolder m_folder;
    TestIdentity m_root = IssueCertificate({.commonName = "Root", .authority = true});
    TestIdentity m_intermediate =
        IssueCertificate({.commonName = "Intermediate", .authority = true}, &m_root);
    TestIdentity m_signer = IssueCertificate({.commonName = "Maker"}, &m_intermediate);
};

TEST_F(SignLibraryProgramTest, SignsTheLibraryInPlaceWithItsChain) {
    const ::haldor::testing::ProgramResult result =
        Run({Path("library.so"), Path("key.pem"), Path("signer.pem"), Path("chain.pem")});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(Read(Path("library.so")).starts_with(kLibrary));

    LibrarySigner signer;
    ASSERT_EQ(CheckLibrary(&signer), S_OK);
    EXPECT_EQ(signer.issuer, u"Intermediate");
    EXPECT_EQ(signer.subject, u"Maker");
}

TEST_F(SignLibraryProgramTest, LeavesTheLibraryAloneWhenItCannotSign) {
    Write(Path("other_key.pem"), IssueCertificate({.commonName = "Other"}).keyPem);
    const struct {
        const char* what;
        std::vector<std::string> arguments;
    } cases[] = {
        {"too few arguments", {Path("library.so"), Path("key.pem")}},
        {"key of another certificate",
         {Path("library.so"), Path("other_key.pem"), Path("signer.pem")}},
        {"missing chain file",
         {Path("library.so"), Path("key.pem"), Path("signer.pem"), Path("none.pem")}},
    };
    for (const auto& c : cases) {
        const ::haldor::testing::ProgramResult result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, 1) << c.what;
        EXPECT_TRUE(result.output.starts_with("sign_library: ")) << c.what << result.output;
        EXPECT_EQ(Read(Path("library.so")), kLibrary) << c.what;
    }
}

// A key, certificate or chain file is read up to a mebibyte (text before a PEM block is skipped)
// and refused one byte past it, leaving the library alone.
TEST_F(SignLibraryProgramTest, AChainFileIsReadUpToItsLimitAndRefusedOneBytePast) {
    constexpr std::size_t kMaxPemBytes = 1024 * 1024;
    const std::string chain = m_intermediate.certificatePem;
    const auto chainOfSize = [&chain](std::size_t size) {
        std::string text;
        while (text.size() + 64 + chain.size() <= size) {
            text += std::string(63, 'x') + '\n';
        }
        text += std::string(size - chain.size() - text.size() - 1, 'y') + '\n';
        return text + chain;
    };
    Write(Path("chain.pem"), chainOfSize(kMaxPemBytes + 1));
    ASSERT_EQ(std::filesystem::file_size(Path("chain.pem")), kMaxPemBytes + 1);
    const ::haldor::testing::ProgramResult refused =
        Run({Path("library.so"), Path("key.pem"), Path("signer.pem"), Path("chain.pem")});
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_EQ(refused.output, "sign_library: cannot read the key, certificate or chain file\n");
    EXPECT_EQ(Read(Path("library.so")), kLibrary);

    Write(Path("chain.pem"), chainOfSize(kMaxPemBytes));
    ASSERT_EQ(std::filesystem::file_size(Path("chain.pem")), kMaxPemBytes);
    const ::haldor::testing::ProgramResult signedWithChain =
        Run({Path("library.so"), Path("key.pem"), Path("signer.pem"), Path("chain.pem")});
    ASSERT_EQ(signedWithChain.exitCode, 0) << signedWithChain.output;
    LibrarySigner signer;
    ASSERT_EQ(CheckLibrary(&signer), S_OK);
    EXPECT_EQ(signer.issuer, u"Intermediate");
}

}  // namespace
}  // namespace haldor::crypto
