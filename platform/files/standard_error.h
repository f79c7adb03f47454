// The process's standard-error stream, as the diagnostic log writes it.
#pragma once

#include <cstddef>

// Writes `bytes` to descriptor 2 with one write call, so that lines written by different threads
// never interleave. Descriptor 2 is looked up at every call: the log capture replaces it with
// its pipe while the program runs. True when every byte was written; a null pointer with a
// non-zero count writes nothing and gives false.
bool WriteStandardError(const char* bytes, std::size_t count);

// Returns once every WriteStandardError that began before this call has returned. A capture
// that has just put descriptor 2 back calls it before closing its pipe: a writer that took the
// pipe may still be blocked in its write until the pipe's reader makes room, so the reader must
// keep reading meanwhile. Writes that begin after this call are not waited for.
void WaitForEarlierStandardErrorWrites();
