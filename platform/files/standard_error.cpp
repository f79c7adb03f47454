#include "platform/files/standard_error.h"

#include <unistd.h>

#include <cerrno>

bool WriteStandardError(const char* bytes, std::size_t count) {
    if (count == 0) {
        return true;
    }
    if (bytes == nullptr) {
        return false;
    }
    ssize_t written;
    // A signal before any byte went out leaves nothing written, so trying again still makes
    // the line one write.
    do {
        written = write(STDERR_FILENO, bytes, count);
    } while (written < 0 && errno == EINTR);
    return written >= 0 && static_cast<std::size_t>(written) == count;
}
