#include "platform/module/executable_folder.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/module/executable_folder_testing.h"
#include "platform/text/convert.h"

namespace {

struct FolderOverride {
    std::mutex lock;
    std::optional<std::u16string> folder;
};

FolderOverride& Override() {
    static FolderOverride* folderOverride = new FolderOverride;
    return *folderOverride;
}

// The executable as the system names it; empty when it cannot tell.
std::filesystem::path RunningExecutable() {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : executable;
}

}  // namespace

std::u16string GetExecutableFolder() {
    {
        FolderOverride& folderOverride = Override();
        std::lock_guard<std::mutex> hold(folderOverride.lock);
        if (folderOverride.folder) {
            return *folderOverride.folder;
        }
    }
    const std::filesystem::path executable = RunningExecutable();
    if (executable.empty()) {
        return {};
    }
    const std::string folder = executable.parent_path().string();
    // The root folder has no name before its separator.
    return folder == "/" ? std::u16string() : Utf8ToUtf16(folder);
}

std::u16string GetExecutableFileName() {
    return Utf8ToUtf16(RunningExecutable().filename().string());
}

namespace module_testing {

void SetExecutableFolder(const std::u16string& folder) {
    FolderOverride& folderOverride = Override();
    std::lock_guard<std::mutex> hold(folderOverride.lock);
    folderOverride.folder = folder;
}

void ResetExecutableFolder() {
    FolderOverride& folderOverride = Override();
    std::lock_guard<std::mutex> hold(folderOverride.lock);
    folderOverride.folder.reset();
}

}  // namespace module_testing
