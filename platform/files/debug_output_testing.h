// Test hook of the debugger output: records what OutputDebugStringA is given.
#pragma once

#include <string>
#include <vector>

namespace debug_output_testing {

// While it lives, every text given to OutputDebugStringA is recorded here instead of being
// written. Only one recorder may exist at a time.
class DebugOutputRecorder {
public:
    DebugOutputRecorder();
    ~DebugOutputRecorder();
    DebugOutputRecorder(const DebugOutputRecorder&) = delete;
    DebugOutputRecorder& operator=(const DebugOutputRecorder&) = delete;

    // The texts so far, one entry for each call, in order.
    std::vector<std::string> Texts() const;
};

}  // namespace debug_output_testing
