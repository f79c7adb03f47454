// Log files: opened to add to their end, made when missing.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/base/hresult.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::files {

// Opens the model path `path` for writing at its end, creating the file when it does not exist,
// as OpenRegularFileForWriting does (regular_file.h): no waiting, no link followed at the path,
// only a regular file kept, a new file readable by its user alone.
HRESULT OpenFileForAppending(std::u16string_view path, kernel::UniqueFd* file);

// Adds `count` bytes at the end of the file, retrying short writes. False on a write error
// (a full disk, a closed descriptor); what was written before stays.
bool AppendToFile(const kernel::UniqueFd& file, const void* bytes, std::size_t count);

}  // namespace haldor::files
