// Thread-exit bookkeeping of mutexes. Internal to platform/kernel.
#pragma once

namespace haldor::kernel {

// Gives up, as abandoned, every mutex the calling thread still owns. Threads made by
// CreateThread run it before their handle is signalled; any other thread runs it at its exit.
void AbandonMutexesOwnedByThisThread();

}  // namespace haldor::kernel
