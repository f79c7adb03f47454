// What the user chose in a dialog's file and folder pickers: the places the dialog's page may
// then use beyond what its trust allows it by itself (downloads into a chosen folder, for
// instance). Kept for the dialog's life, the most recent ones only. Any thread.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

class PickerChoices {
public:
    // How many folders and how many files are kept; older ones are forgotten first.
    static constexpr std::size_t kKept = 64;

    void AddFolder(const CString& folder);
    void AddFile(const CString& file);
    std::vector<CString> Folders() const;
    // Whether the user chose exactly this file (compared as written).
    bool ContainsFile(const CString& file) const;

private:
    mutable CCritSec m_lock;
    std::deque<CString> m_folders;  // under m_lock
    std::deque<CString> m_files;    // under m_lock
};
