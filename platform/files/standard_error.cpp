#include "platform/files/standard_error.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

namespace {

// Writes in flight, counted in the slot of the epoch they began in. A waiter moves the epoch on
// and waits for the previous slot to empty: every write counted there began before the move,
// and every later one counts in the other slot, so a stream of new writers cannot keep the
// waiter waiting.
std::atomic<unsigned> g_epoch{0};
std::atomic<unsigned> g_writesInFlight[2];
// One waiter at a time, so that the slot a waiter drains is not reused under it.
std::mutex g_waiterLock;

unsigned BeginWrite() {
    for (;;) {
        const unsigned epoch = g_epoch.load();
        g_writesInFlight[epoch & 1].fetch_add(1);
        if (g_epoch.load() == epoch) {
            return epoch & 1;
        }
        // The epoch moved between the two looks: count again in the new one.
        g_writesInFlight[epoch & 1].fetch_sub(1);
    }
}

}  // namespace

bool WriteStandardError(const char* bytes, std::size_t count) {
    if (count == 0) {
        return true;
    }
    if (bytes == nullptr) {
        return false;
    }
    const unsigned slot = BeginWrite();
    ssize_t written;
    // A signal before any byte went out leaves nothing written, so trying again still makes
    // the line one write.
    do {
        written = write(STDERR_FILENO, bytes, count);
    } while (written < 0 && errno == EINTR);
    g_writesInFlight[slot].fetch_sub(1);
    return written >= 0 && static_cast<std::size_t>(written) == count;
}

void WaitForEarlierStandardErrorWrites() {
    std::lock_guard<std::mutex> lock(g_waiterLock);
    const unsigned earlier = g_epoch.fetch_add(1) & 1;
    // The writers waited for are in one write call each, which the pipe's reader ends.
    while (g_writesInFlight[earlier].load() != 0) {
        std::this_thread::yield();
    }
}
