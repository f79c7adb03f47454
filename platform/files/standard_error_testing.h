// Test hook of standard error: catches what the process writes to descriptor 2.
#pragma once

#include <string>

namespace standard_error_testing {

// While it lives, descriptor 2 is an anonymous temporary file; Captured() reads back every byte
// written so far. The destructor puts the previous descriptor 2 back. A failure to set up the
// capture aborts the test program, since every later assertion would read nothing.
class StandardErrorCapture {
public:
    StandardErrorCapture();
    ~StandardErrorCapture();
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    std::string Captured() const;

private:
    int m_savedDescriptor;
    int m_file;
};

}  // namespace standard_error_testing
