// Test hook of the executable folder: tests point it at a folder of their own fixture files.
#pragma once

#include <string>

namespace module_testing {

// GetExecutableFolder answers `folder` until ResetExecutableFolder.
void SetExecutableFolder(const std::u16string& folder);
void ResetExecutableFolder();

}  // namespace module_testing
