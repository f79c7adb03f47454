#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/files/standard_error_testing.h"
#include "platform/files/temporary_folder.h"

namespace standard_error_testing {

namespace {

[[noreturn]] void FailSetup(const char* what) {
    std::perror(what);
    std::abort();
}

int OpenAnonymousFile() {
    std::string pattern = haldor::files::TemporaryFilesFolder() + "/stderr-capture-XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        FailSetup("StandardErrorCapture: mkostemp");
    }
    unlink(pattern.c_str());
    return fd;
}

}  // namespace

StandardErrorCapture::StandardErrorCapture() : m_savedDescriptor(-1), m_file(OpenAnonymousFile()) {
    std::fflush(stderr);
    m_savedDescriptor = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (m_savedDescriptor < 0 || dup2(m_file, STDERR_FILENO) < 0) {
        FailSetup("StandardErrorCapture: redirect");
    }
}

StandardErrorCapture::~StandardErrorCapture() {
    std::fflush(stderr);
    dup2(m_savedDescriptor, STDERR_FILENO);
    close(m_savedDescriptor);
    close(m_file);
}

std::string StandardErrorCapture::Captured() const {
    std::fflush(stderr);
    std::string bytes;
    char chunk[4096];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = pread(m_file, chunk, sizeof chunk, offset);
        if (got <= 0) {
            return bytes;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
        offset += got;
    }
}

}  // namespace standard_error_testing
