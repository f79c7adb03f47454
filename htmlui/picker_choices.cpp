#include "htmlui/picker_choices.h"

#include <algorithm>

namespace {

void KeepRecent(std::deque<CString>& list, const CString& entry) {
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
    list.push_back(entry);
    if (list.size() > PickerChoices::kKept) {
        list.pop_front();
    }
}

}  // namespace

void PickerChoices::AddFolder(const CString& folder) {
    CAutoLock hold(&m_lock);
    KeepRecent(m_folders, folder);
}

void PickerChoices::AddFile(const CString& file) {
    CAutoLock hold(&m_lock);
    KeepRecent(m_files, file);
}

std::vector<CString> PickerChoices::Folders() const {
    CAutoLock hold(&m_lock);
    return {m_folders.begin(), m_folders.end()};
}

bool PickerChoices::ContainsFile(const CString& file) const {
    CAutoLock hold(&m_lock);
    return std::find(m_files.begin(), m_files.end(), file) != m_files.end();
}
