#include "platform/environment/temporary_folder_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <system_error>

namespace haldor::testing {
namespace {

std::filesystem::path TemporaryBase() {
    const char* tmpdir = getenv("TMPDIR");
    return tmpdir != nullptr && tmpdir[0] == '/' ? std::filesystem::path(tmpdir)
                                                 : std::filesystem::path("/tmp");
}

}  // namespace

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (TemporaryBase() / "haldor-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder " << pattern;
        return;
    }
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

}  // namespace haldor::testing
