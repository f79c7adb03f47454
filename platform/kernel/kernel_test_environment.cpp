// Every kernel test process gets fresh, empty XDG_RUNTIME_DIR and HALDOR_HOME folders, removed
// again at its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/kernel/kernel_test_support.h"

namespace haldor::kernel::testing {
namespace {

std::filesystem::path MakeTempFolder(const std::filesystem::path& parent) {
    std::string pattern = (parent / "kernel-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed under " << parent;
        return {};
    }
    return pattern;
}

std::filesystem::path& Root() {
    static std::filesystem::path root;
    return root;
}

class FreshFoldersEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const char* base = std::getenv("HALDOR_TEST_TMP");
        Root() = MakeTempFolder(base != nullptr ? base : "/tmp");
        std::filesystem::create_directory(Root() / "runtime");
        std::filesystem::create_directory(Root() / "home");
        setenv("XDG_RUNTIME_DIR", (Root() / "runtime").c_str(), 1);
        setenv("HALDOR_HOME", (Root() / "home").c_str(), 1);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(Root(), ignored);
    }
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new FreshFoldersEnvironment);

}  // namespace

const std::filesystem::path& TestRoot() {
    return Root();
}

std::filesystem::path NewTestFolder() {
    return MakeTempFolder(Root());
}

}  // namespace haldor::kernel::testing
