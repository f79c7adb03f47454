// A fresh folder for a test's files, with a short path wherever the clone lies. Test code only.
#pragma once

#include <filesystem>

namespace haldor::testing {

// A new empty folder "XXXXXX" in the test process's run folder "haldor-r-XXXXXX" under
// $TMPDIR (when absolute) or /tmp, never under the build folder, so that paths made in it stay
// short; unique, so test processes may run side by side. Removed with everything in it when the
// object goes. The run folder goes when the process ends normally or a watchdog aborts it, and
// when the process is killed, the next test process removes it. A folder that cannot be made
// fails the running test.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace haldor::testing
