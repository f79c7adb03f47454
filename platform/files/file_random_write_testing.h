// Test hook of writing by offset: a disk that fills up, so tests can show how a writer reports a
// failed write, which no regular file on a test machine gives on demand.
#pragma once

#include <cstdint>

#include "platform/base/hresult.h"

namespace haldor::files::file_random_write_testing {

// Every later RandomWriteFile::WriteAt whose bytes would reach beyond `size` bytes of its file
// writes those that lie within them and fails with `failure`, as a full disk does, until
// StopFailingWrites.
void FailWritesBeyond(std::uint64_t size, HRESULT failure);
void StopFailingWrites();

}  // namespace haldor::files::file_random_write_testing
