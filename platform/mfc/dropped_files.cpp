// Dropped-file lists in a process-wide table.
#include "platform/mfc/dropped_files.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/ui/window_functions.h"

namespace {

struct DropList {
    std::vector<std::u16string> paths;
    POINT point{};
};

struct DropTable {
    std::mutex mutex;
    std::unordered_map<ULONG_PTR, DropList> lists;
    ULONG_PTR nextHandle = 0xD0000;
};

DropTable& DropLists() {
    static DropTable* table = new DropTable;  // never destroyed: drops may be read during exit
    return *table;
}

ULONG_PTR Key(HDROP drop) {
    return reinterpret_cast<ULONG_PTR>(drop);
}

}  // namespace

namespace haldor::mfc {

HDROP CreateDropList(std::vector<std::u16string> paths, POINT point) {
    DropTable& table = DropLists();
    std::lock_guard lock(table.mutex);
    ULONG_PTR handle = table.nextHandle;
    table.nextHandle += 4;
    table.lists.emplace(handle, DropList{std::move(paths), point});
    return reinterpret_cast<HDROP>(handle);
}

}  // namespace haldor::mfc

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    LONG style = GetWindowLongW(hwnd, GWL_EXSTYLE);
    LONG changed = accept ? (style | static_cast<LONG>(WS_EX_ACCEPTFILES))
                          : (style & ~static_cast<LONG>(WS_EX_ACCEPTFILES));
    if (changed != style) {
        SetWindowLongW(hwnd, GWL_EXSTYLE, changed);
    }
}

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size) {
    DropTable& table = DropLists();
    std::lock_guard lock(table.mutex);
    auto found = table.lists.find(Key(drop));
    if (found == table.lists.end()) {
        return 0;
    }
    const std::vector<std::u16string>& paths = found->second.paths;
    if (index == 0xFFFFFFFF) {
        return static_cast<UINT>(paths.size());
    }
    if (index >= paths.size()) {
        return 0;
    }
    const std::u16string& path = paths[index];
    if (buffer == nullptr) {
        return static_cast<UINT>(path.size());
    }
    if (size == 0) {
        return 0;
    }
    std::size_t count = std::min<std::size_t>(path.size(), size - 1);
    std::copy_n(path.data(), count, buffer);
    buffer[count] = u'\0';
    return static_cast<UINT>(count);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    DropTable& table = DropLists();
    std::lock_guard lock(table.mutex);
    auto found = table.lists.find(Key(drop));
    if (found == table.lists.end() || point == nullptr) {
        return FALSE;
    }
    *point = found->second.point;
    return TRUE;
}

void DragFinish(HDROP drop) {
    DropTable& table = DropLists();
    std::lock_guard lock(table.mutex);
    table.lists.erase(Key(drop));
}
