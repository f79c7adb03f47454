#include "platform/files/debug_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files/debug_output_testing.h"

namespace {

// Copied before main runs, so that it is the standard error the process was started with,
// whatever later replaces descriptor 2.
const int g_debugOutput = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);

struct Recording {
    std::mutex mutex;
    bool active = false;
    std::vector<std::string> texts;
};

Recording& TheRecording() {
    static Recording recording;
    return recording;
}

}  // namespace

void OutputDebugStringA(LPCSTR text) {
    if (text == nullptr) {
        return;
    }
    {
        Recording& recording = TheRecording();
        std::lock_guard lock(recording.mutex);
        if (recording.active) {
            recording.texts.emplace_back(text);
            return;
        }
    }
    if (g_debugOutput < 0) {
        return;
    }
    const std::size_t length = std::strlen(text);
    ssize_t written;
    do {
        written = write(g_debugOutput, text, length);
    } while (written < 0 && errno == EINTR);
}

namespace debug_output_testing {

DebugOutputRecorder::DebugOutputRecorder() {
    Recording& recording = TheRecording();
    std::lock_guard lock(recording.mutex);
    recording.active = true;
    recording.texts.clear();
}

DebugOutputRecorder::~DebugOutputRecorder() {
    Recording& recording = TheRecording();
    std::lock_guard lock(recording.mutex);
    recording.active = false;
    recording.texts.clear();
}

std::vector<std::string> DebugOutputRecorder::Texts() const {
    Recording& recording = TheRecording();
    std::lock_guard lock(recording.mutex);
    return recording.texts;
}

}  // namespace debug_output_testing
