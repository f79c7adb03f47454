// Whole-file reads and replacing writes for the XML documents. Paths are native UTF-8 paths.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/hresult.h"

namespace haldor::xml {

// Reads the whole file into `bytes`. HRESULT_FROM_WIN32 of the failure (ERROR_FILE_TOO_LARGE
// when it holds more than `maxBytes`).
HRESULT ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string* bytes);

// Writes `bytes` to a new temporary file beside `path` and renames it over `path`, so readers
// see the old content or the new one, never a part. On failure the temporary file is removed,
// the old file is left as it was and HRESULT_FROM_WIN32 of the failure is returned.
HRESULT ReplaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace haldor::xml
