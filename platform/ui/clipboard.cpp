#include "platform/ui/clipboard.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/kernel/threads.h"
#include "platform/text/wide_chars.h"
#include "platform/ui/ui_testing.h"

namespace {

constexpr UINT kFirstRegisteredFormat = 0xC000;
constexpr UINT kLastRegisteredFormat = 0xFFFF;

struct Clipboard {
    std::mutex mutex;
    DWORD openThread = 0;  // 0 while closed
    HWND openWindow = nullptr;
    HWND owner = nullptr;
    std::map<UINT, HANDLE> data;
    std::vector<std::u16string> formatNames;  // index + kFirstRegisteredFormat is the id
};

Clipboard& TheClipboard() {
    static auto* clipboard = new Clipboard;
    return *clipboard;
}

bool OpenedByCallerLocked(const Clipboard& clipboard) {
    if (clipboard.openThread != GetCurrentThreadId()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return false;
    }
    return true;
}

// Frees the blocks of the map; called without the clipboard's lock.
void FreeAll(const std::map<UINT, HANDLE>& data) {
    for (const auto& [format, handle] : data) {
        GlobalFree(handle);
    }
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    DWORD caller = GetCurrentThreadId();
    if (clipboard.openThread != 0 && clipboard.openThread != caller) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    clipboard.openThread = caller;
    clipboard.openWindow = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    if (!OpenedByCallerLocked(clipboard)) {
        return FALSE;
    }
    clipboard.openThread = 0;
    clipboard.openWindow = nullptr;
    return TRUE;
}

BOOL EmptyClipboard() {
    Clipboard& clipboard = TheClipboard();
    std::map<UINT, HANDLE> freed;
    {
        std::lock_guard lock(clipboard.mutex);
        if (!OpenedByCallerLocked(clipboard)) {
            return FALSE;
        }
        freed.swap(clipboard.data);
        clipboard.owner = clipboard.openWindow;
    }
    FreeAll(freed);
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    Clipboard& clipboard = TheClipboard();
    HANDLE replaced = nullptr;
    {
        std::lock_guard lock(clipboard.mutex);
        if (!OpenedByCallerLocked(clipboard)) {
            return nullptr;
        }
        if (format == 0 || data == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        HANDLE& slot = clipboard.data[format];
        replaced = slot == data ? nullptr : slot;
        slot = data;
    }
    if (replaced) {
        GlobalFree(replaced);
    }
    return data;
}

HANDLE GetClipboardData(UINT format) {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    if (!OpenedByCallerLocked(clipboard)) {
        return nullptr;
    }
    auto found = clipboard.data.find(format);
    return found == clipboard.data.end() ? nullptr : found->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    return clipboard.data.contains(format) ? TRUE : FALSE;
}

HWND GetClipboardOwner() {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    return clipboard.owner;
}

UINT RegisterClipboardFormatW(LPCWSTR name) {
    if (!name || *name == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    auto& names = clipboard.formatNames;
    auto found = std::find_if(names.begin(), names.end(), [name](const std::u16string& known) {
        return _wcsicmp(known.c_str(), name) == 0;
    });
    if (found != names.end()) {
        return kFirstRegisteredFormat + static_cast<UINT>(found - names.begin());
    }
    if (names.size() > kLastRegisteredFormat - kFirstRegisteredFormat) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    names.emplace_back(name);
    return kFirstRegisteredFormat + static_cast<UINT>(names.size() - 1);
}

int GetClipboardFormatNameW(UINT format, LPWSTR name, int maxCount) {
    if (!name || maxCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    const auto& names = clipboard.formatNames;
    if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= names.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string& known = names[format - kFirstRegisteredFormat];
    std::size_t count = std::min<std::size_t>(known.size(), static_cast<std::size_t>(maxCount - 1));
    std::copy_n(known.data(), count, name);
    name[count] = 0;
    return static_cast<int>(count);
}

namespace haldor::ui::testing {

void ResetClipboard() {
    Clipboard& clipboard = TheClipboard();
    std::map<UINT, HANDLE> freed;
    {
        std::lock_guard lock(clipboard.mutex);
        freed.swap(clipboard.data);
        clipboard.openThread = 0;
        clipboard.openWindow = nullptr;
        clipboard.owner = nullptr;
    }
    FreeAll(freed);
}

}  // namespace haldor::ui::testing
