// Memory files that carry bytes to another process as a descriptor: made from bytes and sealed,
// so that the receiver reads exactly what the sender put there, and read back with a size cap,
// so that a peer's file can never make the reader hold more than it allows.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::ipc {

// A new memory file holding `bytes`, sealed against writing, growing and shrinking. The file's
// descriptor is closed on exec. `name` is what the system shows for the file (in the process's
// memory map, for one). S_OK, or the system's failure as an HRESULT.
HRESULT MakeSealedMemoryFile(std::span<const BYTE> bytes, kernel::UniqueFd& file,
                             const char* name = "haldor-memory-file");

// The whole content of a sealed memory file, read from its start. E_INVALIDARG for a descriptor
// that is not a memory file sealed against writing and shrinking (its content could change
// under the reader), or whose size is above `maximumSize`; `bytes` is then empty.
HRESULT ReadSealedMemoryFile(int descriptor, std::size_t maximumSize, std::vector<BYTE>& bytes);

}  // namespace haldor::ipc
