#include "platform/environment/temporary_folder_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <system_error>

#include "platform/files/temporary_folder.h"

namespace haldor::testing {

TemporaryFolder::TemporaryFolder() {
    std::string pattern = haldor::files::TemporaryFilesFolder() + "/haldor-XXXXXX";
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
