// Test hooks of writing by offset: a disk that fills up, so tests can show how a writer reports a
// failed write, which no regular file on a test machine gives on demand; and the writes made, in
// their order, so tests can tell what a power cut between any two bytes would leave.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/hresult.h"

namespace haldor::files::file_random_write_testing {

// Every later RandomWriteFile::WriteAt whose bytes would reach beyond `size` bytes of its file
// writes those that lie within them and fails with `failure`, as a full disk does, until
// StopFailingWrites.
void FailWritesBeyond(std::uint64_t size, HRESULT failure);
void StopFailingWrites();

// A write RandomWriteFile::WriteAt made: where, and the bytes that reached the file.
struct RecordedWrite {
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> bytes;
};
// Every later WriteAt, of any file, appends what it wrote to `writes` until StopRecordingWrites,
// which must come before `writes` goes.
void RecordWrites(std::vector<RecordedWrite>* writes);
void StopRecordingWrites();

}  // namespace haldor::files::file_random_write_testing
