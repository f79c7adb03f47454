#include "platform/kernel/runtime_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/hresult.h"
#include "platform/kernel/kernel_test_support.h"

namespace {

namespace fs = std::filesystem;
using haldor::kernel::EncodeObjectName;
using haldor::kernel::kMaxObjectNameLength;
using haldor::kernel::ObjectFileName;
using haldor::kernel::RuntimeFolder;
using haldor::kernel::RuntimeFolderPath;
using haldor::kernel::testing::NewTestFolder;
using haldor::kernel::testing::NewTestFolderOfLength;
using haldor::kernel::testing::ScopedEnvironmentVariable;

unsigned ModeOf(const fs::path& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFFFFFu;
}

TEST(RuntimeFolderTest, LivesUnderXdgRuntimeDirOrInThePerUserFolder) {
    ScopedEnvironmentVariable home("HOME", "/home/me");
    ScopedEnvironmentVariable haldorHome("HALDOR_HOME", "/h/state");
    {
        ScopedEnvironmentVariable xdg("XDG_RUNTIME_DIR", "/run/user/1234");
        EXPECT_EQ(RuntimeFolderPath(), "/run/user/1234/haldor");
    }
    for (const char* unusable : {"", "relative/dir"}) {
        ScopedEnvironmentVariable xdg("XDG_RUNTIME_DIR", unusable);
        EXPECT_EQ(RuntimeFolderPath(), "/h/state/runtime") << '"' << unusable << '"';
    }
    ScopedEnvironmentVariable xdg("XDG_RUNTIME_DIR", "");
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("HALDOR_HOME");
    ScopedEnvironmentVariable config("XDG_CONFIG_HOME", "");
    // Never a fixed name in the shared temporary folder, which another user could take first.
    EXPECT_EQ(RuntimeFolderPath(), "/home/me/.config/haldor/runtime");
}

TEST(RuntimeFolderTest, WithoutXdgRuntimeDirItIsMadePrivateInAFreshUserFolder) {
    const fs::path userFolder = NewTestFolder() / "fresh" / "state";
    ScopedEnvironmentVariable haldorHome("HALDOR_HOME", userFolder.string());
    ScopedEnvironmentVariable xdg("XDG_RUNTIME_DIR", "");
    RuntimeFolder folder;
    ASSERT_EQ(RuntimeFolder::Open(&folder), ERROR_SUCCESS);
    EXPECT_EQ(folder.path(), (userFolder / "runtime").string());
    EXPECT_EQ(ModeOf(userFolder / "runtime"), 0700u);
    EXPECT_EQ(ModeOf(userFolder), 0700u);
}

TEST(RuntimeFolderTest, RefusesAFolderThatIsNotPrivate) {
    struct Case {
        const char* what;
        void (*prepare)(const fs::path& haldor);
        const char* reason;
    } cases[] = {
        {"mode 0755",
         [](const fs::path& haldor) {
             fs::create_directory(haldor);
             chmod(haldor.c_str(), 0755);
         },
         "mode is 0755"},
        {"mode 0710",
         [](const fs::path& haldor) {
             fs::create_directory(haldor);
             chmod(haldor.c_str(), 0710);
         },
         "mode is 0710"},
        {"a symbolic link to a private folder",
         [](const fs::path& haldor) {
             fs::path target = haldor.parent_path() / "elsewhere";
             fs::create_directory(target);
             chmod(target.c_str(), 0700);
             fs::create_directory_symlink(target, haldor);
         },
         "symbolic link"},
        {"a file", [](const fs::path& haldor) { std::ofstream(haldor) << "x"; }, "not a directory"},
    };
    for (const Case& c : cases) {
        fs::path runtime = NewTestFolder();
        c.prepare(runtime / "haldor");
        ScopedEnvironmentVariable xdg("XDG_RUNTIME_DIR", runtime.string());
        ::testing::internal::CaptureStderr();
        RuntimeFolder folder;
        EXPECT_EQ(RuntimeFolder::Open(&folder), ERROR_ACCESS_DENIED) << c.what;
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.reason), std::string::npos) << c.what << ": " << log;
        EXPECT_EQ(folder.path(), "") << c.what;
    }
}

TEST(EncodeObjectNameTest, KeepsSafeBytesAndEscapesTheRest) {
    struct Case {
        const char* kind;
        std::u16string name;
        std::string expected;
    } cases[] = {
        {"pipe", u"abc", "pipe-abc"},
        {"pipe", u"A-z_0.9", "pipe-A-z_0.9"},
        {"pipe", u"", "pipe-"},
        {"pipe", u"a/b", "pipe-a%2Fb"},
        {"pipe", u"\\\\.\\pipe\\x", "pipe-%5C%5C.%5Cpipe%5Cx"},
        {"mutex", u"..", "mutex-.%2E"},
        {"mutex", u"...", "mutex-.%2E."},
        {"mutex", u"../../etc/passwd", "mutex-.%2E%2F.%2E%2Fetc%2Fpasswd"},
        {"mutex", u"a b%", "mutex-a%20b%25"},
        {"mutex", u"%2E", "mutex-%252E"},  // an escape in the name cannot pose as one
        {"event", u"\u00C4\u20AC", "event-%C3%84%E2%82%AC"},
        {"event", u"\U0001F600", "event-%F0%9F%98%80"},
        {"event", std::u16string(1, u'\xD800'), "event-%ED%A0%80"},  // a lone surrogate
        {"event", std::u16string(1, u'\0'), "event-%00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeObjectName(c.kind, c.name, 100), c.expected) << c.expected;
    }
}

TEST(EncodeObjectNameTest, ALongNameBecomesAPrefixAndAHash) {
    std::u16string name(200, u'x');
    std::string encoded = EncodeObjectName("pipe", name, 60);
    ASSERT_EQ(encoded.size(), 60u);
    EXPECT_EQ(encoded.rfind("pipe-xxx", 0), 0u);
    EXPECT_EQ(encoded[60 - 17], '~');
    EXPECT_EQ(encoded.find_first_not_of("0123456789abcdef", 60 - 16), std::string::npos);

    std::u16string nearlySame = name;
    nearlySame.back() = u'y';  // differs only after the kept prefix
    EXPECT_NE(EncodeObjectName("pipe", nearlySame, 60), encoded);
    EXPECT_EQ(EncodeObjectName("pipe", name, 60), encoded) << "stable";

    // Exactly at the limit it stays whole.
    EXPECT_EQ(EncodeObjectName("pipe", u"abcde", 10), "pipe-abcde");
    // No room even for the hashed form.
    EXPECT_EQ(EncodeObjectName("pipe", name, 5 + 16), "");
}

TEST(EncodeObjectNameTest, TheCutNeverSplitsAnEscape) {
    std::u16string slashes(100, u'/');
    for (std::size_t maxLength = 23; maxLength < 40; ++maxLength) {
        std::string encoded = EncodeObjectName("pipe", slashes, maxLength);
        ASSERT_LE(encoded.size(), maxLength);
        ASSERT_GE(encoded.size(), maxLength - 2);
        std::string prefix = encoded.substr(5, encoded.find('~') - 5);
        EXPECT_EQ(prefix.size() % 3, 0u) << encoded;
        for (std::size_t i = 0; i < prefix.size(); i += 3) {
            EXPECT_EQ(prefix.substr(i, 3), "%2F") << encoded;
        }
    }
}

TEST(EncodeObjectNameTest, NoNameReachesOutsideTheFolder) {
    const std::u16string names[] = {u"/",
                                    u"..",
                                    u"../x",
                                    u"a/../../b",
                                    u"....",
                                    u".",
                                    u"\\..\\..",
                                    std::u16string(300, u'.'),
                                    std::u16string(150, u'/') + u".."};
    for (const std::u16string& name : names) {
        std::string encoded = EncodeObjectName("pipe", name, 80);
        EXPECT_EQ(encoded.find('/'), std::string::npos) << encoded;
        EXPECT_EQ(encoded.find(".."), std::string::npos) << encoded;
        EXPECT_NE(encoded, ".");
        EXPECT_LE(encoded.size(), 80u);
    }
}

TEST(RuntimeFolderTest, FilesAreReachedThroughTheFolderWhateverItsPathLength) {
    const fs::path runtime = NewTestFolderOfLength(200);
    ScopedEnvironmentVariable xdg("XDG_RUNTIME_DIR", runtime.string());
    RuntimeFolder folder;
    ASSERT_EQ(RuntimeFolder::Open(&folder), ERROR_SUCCESS);

    const std::string file = ObjectFileName("pipe", std::u16string(300, u'n'));
    EXPECT_EQ(file.size(), kMaxObjectNameLength);
    const std::string reachable = folder.PathThroughDescriptor(file);
    EXPECT_LE(reachable.size(), 107u) << "must fit a socket address";
    std::ofstream(reachable) << "x";
    EXPECT_TRUE(fs::is_regular_file(runtime / "haldor" / file));
}

TEST(RuntimeFolderTest, TheCheckedFolderStaysTheOneUsedWhenItsPathChanges) {
    const fs::path runtime = NewTestFolder();
    ScopedEnvironmentVariable xdg("XDG_RUNTIME_DIR", runtime.string());
    RuntimeFolder folder;
    ASSERT_EQ(RuntimeFolder::Open(&folder), ERROR_SUCCESS);
    // The checked folder moves away and something else takes its name.
    fs::rename(runtime / "haldor", runtime / "moved");
    fs::create_directory(runtime / "haldor");
    std::ofstream(folder.PathThroughDescriptor("mutex-x")) << "x";
    EXPECT_TRUE(fs::exists(runtime / "moved" / "mutex-x"));
    EXPECT_FALSE(fs::exists(runtime / "haldor" / "mutex-x"));
}

}  // namespace
