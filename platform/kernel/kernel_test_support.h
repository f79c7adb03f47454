// Helpers for the kernel tests. Test code only.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/kernel/events.h"

namespace haldor::kernel::testing {

// The test process's own temporary folder (kernel_test_environment.cpp), removed at its end.
const std::filesystem::path& TestRoot();

// A new empty folder under TestRoot().
std::filesystem::path NewTestFolder();

// A new empty folder whose path is exactly `length` characters long (folders nested in a new
// test folder), for the runtime folders of users whose paths are long.
std::filesystem::path NewTestFolderOfLength(std::size_t length);

// An unnamed event with default security.
inline HANDLE NewEvent(BOOL manualReset, BOOL initialState) {
    return CreateEventW(nullptr, manualReset, initialState, nullptr);
}

// Sets an environment variable for its own lifetime.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironmentVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace haldor::kernel::testing
