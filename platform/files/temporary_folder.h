// Scratch folders: a fresh private folder for files that live only as long as one task (a fuzz
// run's input, a test's data), removed with everything in it when the task ends.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/hresult.h"

namespace haldor::files {

// The folder scratch files go to: $TMPDIR when it is an absolute path, otherwise /tmp.
std::string TemporaryFilesFolder();

// A new empty folder "<prefix>XXXXXX" (mode 0700, a unique name, so processes may make them side
// by side) in TemporaryFilesFolder(). The folder and everything in it are removed when the object
// goes; one that could not be made leaves path() empty and Made() false.
class TemporaryFolder {
public:
    explicit TemporaryFolder(std::string_view prefix);
    // The same in `parent`, an existing folder, instead.
    TemporaryFolder(std::string_view parent, std::string_view prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // S_OK, or HRESULT_FROM_WIN32 of the reason the folder could not be made.
    HRESULT Made() const { return m_made; }
    // The folder's file-system path (UTF-8), empty when it could not be made.
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    HRESULT m_made = S_OK;
};

// Removes the folders "<prefix><pid>-..." in `parent` whose process <pid> has ended, with
// everything in them: what a program that was killed before it could tidy up left behind.
// Folders of running processes and every other entry are left alone.
void RemoveFoldersOfEndedProcesses(std::string_view parent, std::string_view prefix);

}  // namespace haldor::files
