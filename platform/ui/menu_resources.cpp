#include "platform/ui/menu_resources.h"

#include <map>
#include <mutex>

namespace {

struct MenuResources {
    std::mutex mutex;
    std::map<WORD, std::vector<MenuResourceItem>> templates;
};

MenuResources& Resources() {
    static auto* resources = new MenuResources;
    return *resources;
}

// Appends the items to `menu`; false (with the menu left to the caller) when one fails.
bool AppendItems(HMENU menu, const std::vector<MenuResourceItem>& items) {
    for (const MenuResourceItem& item : items) {
        if (item.flags & MF_POPUP) {
            HMENU popup = CreatePopupMenu();
            if (!AppendItems(popup, item.items) ||
                !AppendMenuW(menu, item.flags, reinterpret_cast<UINT_PTR>(popup),
                             item.text.c_str())) {
                DestroyMenu(popup);
                return false;
            }
        } else if (!AppendMenuW(menu, item.flags, item.id, item.text.c_str())) {
            return false;
        }
    }
    return true;
}

}  // namespace

void RegisterMenuResource(WORD id, std::vector<MenuResourceItem> items) {
    std::lock_guard lock(Resources().mutex);
    Resources().templates[id] = std::move(items);
}

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
    std::vector<MenuResourceItem> items;
    {
        std::lock_guard lock(Resources().mutex);
        auto found =
            instance == nullptr && IS_INTRESOURCE(name)
                ? Resources().templates.find(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)))
                : Resources().templates.end();
        if (found == Resources().templates.end()) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        items = found->second;
    }
    HMENU menu = CreateMenu();
    if (!AppendItems(menu, items)) {
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}
