#include "platform/environment/system_folders.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr std::size_t kSystemFolderRoom = 260;

struct WindowsFolderValue {
    std::mutex mutex;
    std::optional<std::u16string> folder = std::u16string(u"C:\\Windows");
};

WindowsFolderValue& WindowsFolder() {
    static WindowsFolderValue value;
    return value;
}

}  // namespace

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, WCHAR* path) {
    if (folder != CSIDL_WINDOWS || path == nullptr) {
        return E_INVALIDARG;
    }
    std::lock_guard lock(WindowsFolder().mutex);
    const std::optional<std::u16string>& value = WindowsFolder().folder;
    if (!value) {
        return E_FAIL;
    }
    if (value->size() >= kSystemFolderRoom) {
        return E_INVALIDARG;
    }
    std::copy(value->begin(), value->end(), path);
    path[value->size()] = u'\0';
    return S_OK;
}

namespace system_folders_testing {

void SetWindowsFolder(std::optional<std::u16string> folder) {
    std::lock_guard lock(WindowsFolder().mutex);
    WindowsFolder().folder = std::move(folder);
}

void ResetWindowsFolder() {
    SetWindowsFolder(std::u16string(u"C:\\Windows"));
}

}  // namespace system_folders_testing
