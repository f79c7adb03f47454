// Every kernel test process gets fresh, empty XDG_RUNTIME_DIR and HALDOR_HOME folders, removed
// again at its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/environment/temporary_folder_test_support.h"
#include "platform/kernel/kernel_test_support.h"

namespace haldor::kernel::testing {
namespace {

std::unique_ptr<haldor::testing::TemporaryFolder>& Root() {
    static std::unique_ptr<haldor::testing::TemporaryFolder> root;
    return root;
}

class FreshFoldersEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        Root() = std::make_unique<haldor::testing::TemporaryFolder>();
        const std::filesystem::path& root = Root()->path();
        std::filesystem::create_directory(root / "runtime");
        std::filesystem::create_directory(root / "home");
        setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        setenv("HALDOR_HOME", (root / "home").c_str(), 1);
    }
    void TearDown() override { Root().reset(); }
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new FreshFoldersEnvironment);

}  // namespace

const std::filesystem::path& TestRoot() {
    return Root()->path();
}

std::filesystem::path NewTestFolder() {
    std::string pattern = (TestRoot() / "kernel-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed under " << TestRoot();
        return {};
    }
    return pattern;
}

std::filesystem::path NewTestFolderOfLength(std::size_t length) {
    std::string path = NewTestFolder().string();
    if (path.size() >= length) {
        ADD_FAILURE() << "the test folder " << path << " is already longer than " << length;
    }
    while (path.size() < length) {
        const std::size_t room = length - path.size() - 1;  // after the next '/'
        std::size_t part = std::min<std::size_t>(60, room);
        if (room - part == 1) {
            --part;  // leaves room for a last "/x"
        }
        path += "/" + std::string(part, 'd');
    }
    std::filesystem::create_directories(path);
    return path;
}

}  // namespace haldor::kernel::testing
