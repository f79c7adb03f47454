#include "platform/environment/temporary_folder_test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <system_error>

#include "platform/clock/test_watchdog.h"
#include "platform/files/temporary_folder.h"

namespace haldor::testing {
namespace {

// Short, so that the paths tests make stay short (a log line is cut at a length); unlike the
// single folders "haldor-XXXXXX" of test processes before run folders, which hold no lock.
constexpr std::string_view kRunPrefix = "haldor-r-";
// Where a run folder is made before it is locked; ended runs are looked for under kRunPrefix
// only, so that no folder goes between its making and its lock.
constexpr std::string_view kNewRunPrefix = "haldor-new-run-";
constexpr int kRunFolderAttempts = 8;

// Whether `folder` is a run folder of this user whose process has ended: a live process holds
// the lock on its own. Run folders are never locked by anything else.
bool IsEndedRun(const std::filesystem::path& folder) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat status {};
    const bool ended = fstat(descriptor, &status) == 0 && status.st_uid == geteuid() &&
                       flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    close(descriptor);
    return ended;
}

void RemoveEndedRuns(const std::filesystem::path& parent) {
    std::error_code failed;
    for (std::filesystem::directory_iterator entry(parent, failed), end; !failed && entry != end;
         entry.increment(failed)) {
        if (entry->path().filename().string().starts_with(kRunPrefix) &&
            IsEndedRun(entry->path())) {
            std::error_code ignored;
            std::filesystem::remove_all(entry->path(), ignored);
        }
    }
}

// The folder this test process makes its temporary folders in, locked while the process lives
// and removed when it ends normally or a watchdog aborts it; the next run removes one that a kill
// left. Empty when none could be made: the folders then go straight into the temporary folder.
class RunFolder {
public:
    static const std::filesystem::path& Path() {
        static const RunFolder run;
        return run.path_;
    }

    ~RunFolder() { Remove(); }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

private:
    RunFolder() {
        const std::filesystem::path parent = haldor::files::TemporaryFilesFolder();
        RemoveEndedRuns(parent);
        for (int attempt = 0; attempt < kRunFolderAttempts && path_.empty(); ++attempt) {
            MakeLocked(parent);
        }
        if (!path_.empty()) {
            removeOnAbort_ = path_.string();
            AddWatchdogAbortAction(&RemoveOnAbort);
        }
    }

    void MakeLocked(const std::filesystem::path& parent) {
        std::string pattern = (parent / kNewRunPrefix).string() + "XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        const std::filesystem::path made = pattern;
        const int descriptor = open(made.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const std::string suffix = made.filename().string().substr(kNewRunPrefix.size());
        const std::filesystem::path named = parent / (std::string(kRunPrefix) + suffix);
        if (descriptor >= 0 && flock(descriptor, LOCK_EX) == 0 &&
            rename(made.c_str(), named.c_str()) == 0) {
            lock_ = descriptor;
            path_ = named;
            return;
        }
        if (descriptor >= 0) {
            close(descriptor);
        }
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    }

    // A forked child that ends normally (a death test's) leaves the folder to its parent.
    void Remove() {
        if (getpid() != owner_) {
            return;
        }
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
        if (lock_ >= 0) {
            close(lock_);
        }
    }

    // On the watchdog's thread, while the test's own thread may still make files.
    static void RemoveOnAbort() {
        std::error_code ignored;
        std::filesystem::remove_all(removeOnAbort_, ignored);
    }

    std::filesystem::path path_;
    int lock_ = -1;
    pid_t owner_ = getpid();
    static inline std::string removeOnAbort_;
};

}  // namespace

TemporaryFolder::TemporaryFolder() {
    const std::filesystem::path& run = RunFolder::Path();
    std::string pattern =
        (run.empty() ? std::filesystem::path(haldor::files::TemporaryFilesFolder()) : run)
            .string() +
        "/XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder " << pattern;
        return;
    }
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

}  // namespace haldor::testing
