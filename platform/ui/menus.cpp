#include "platform/ui/menus.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/ui/menu_testing.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_testing.h"

namespace {

// Menu handles start apart from window and hook handles and are never reused.
constexpr ULONG_PTR kFirstMenuHandle = 0x40010;
constexpr UINT kNoItem = static_cast<UINT>(-1);
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED;

struct MenuItem {
    UINT id = 0;
    UINT flags = 0;  // MF_* state and kind
    HMENU submenu = nullptr;
    std::u16string text;
};

struct Menu {
    std::vector<MenuItem> items;
};

struct MenuTable {
    std::mutex mutex;
    std::unordered_map<ULONG_PTR, Menu> menus;
    ULONG_PTR nextHandle = kFirstMenuHandle;
    struct Choice {
        UINT id = 0;
        haldor::ui::testing::ShownMenuCheck whileShown;
    };
    std::deque<Choice> choices;
};

MenuTable& Menus() {
    static auto* table = new MenuTable;
    return *table;
}

Menu* FindMenuLocked(HMENU menu) {
    auto& menus = Menus().menus;
    auto found = menus.find(reinterpret_cast<ULONG_PTR>(menu));
    return found == menus.end() ? nullptr : &found->second;
}

HMENU NewMenu() {
    MenuTable& table = Menus();
    std::lock_guard lock(table.mutex);
    HMENU handle = reinterpret_cast<HMENU>(table.nextHandle);
    table.nextHandle += 2;
    table.menus.emplace(reinterpret_cast<ULONG_PTR>(handle), Menu{});
    return handle;
}

struct ItemPlace {
    Menu* menu = nullptr;
    std::size_t index = 0;
};

// The item a position names: an index with MF_BYPOSITION, otherwise a command id searched for
// through the submenus too.
ItemPlace FindItemLocked(HMENU menu, UINT position, UINT flags) {
    Menu* found = FindMenuLocked(menu);
    if (!found) {
        return {};
    }
    if (flags & MF_BYPOSITION) {
        return position < found->items.size() ? ItemPlace{found, position} : ItemPlace{};
    }
    for (std::size_t i = 0; i < found->items.size(); ++i) {
        const MenuItem& item = found->items[i];
        if (item.submenu) {
            if (ItemPlace inner = FindItemLocked(item.submenu, position, flags); inner.menu) {
                return inner;
            }
        } else if (!(item.flags & MF_SEPARATOR) && item.id == position) {
            return {found, i};
        }
    }
    return {};
}

bool MakeItem(UINT flags, UINT_PTR item, LPCWSTR text, MenuItem* made) {
    *made = MenuItem{};
    made->flags = flags & (kStateFlags | MF_POPUP | MF_SEPARATOR);
    if (flags & MF_POPUP) {
        made->submenu = reinterpret_cast<HMENU>(item);
        if (!FindMenuLocked(made->submenu)) {
            return false;
        }
    } else {
        made->id = static_cast<UINT>(item);
    }
    if (text && !(flags & MF_SEPARATOR)) {
        made->text = text;
    }
    return true;
}

void DestroyLocked(HMENU menu) {
    Menu* found = FindMenuLocked(menu);
    if (!found) {
        return;
    }
    std::vector<HMENU> submenus;
    for (const MenuItem& item : found->items) {
        if (item.submenu) {
            submenus.push_back(item.submenu);
        }
    }
    Menus().menus.erase(reinterpret_cast<ULONG_PTR>(menu));
    for (HMENU submenu : submenus) {
        DestroyLocked(submenu);
    }
}

BOOL TakeOut(HMENU menu, UINT position, UINT flags, bool destroySubmenu) {
    std::lock_guard lock(Menus().mutex);
    ItemPlace place = FindItemLocked(menu, position, flags);
    if (!place.menu) {
        return haldor::FailWithLastError(ERROR_NOT_FOUND);
    }
    HMENU submenu = place.menu->items[place.index].submenu;
    place.menu->items.erase(place.menu->items.begin() + static_cast<std::ptrdiff_t>(place.index));
    if (destroySubmenu && submenu) {
        DestroyLocked(submenu);
    }
    return TRUE;
}

// Replaces the state bits in `mask` of an item; answers the previous ones, or kNoItem.
UINT ChangeState(HMENU menu, UINT item, UINT flags, UINT mask) {
    std::lock_guard lock(Menus().mutex);
    ItemPlace place = FindItemLocked(menu, item, flags);
    if (!place.menu) {
        return kNoItem;
    }
    UINT& state = place.menu->items[place.index].flags;
    UINT previous = state & mask;
    state = (state & ~mask) | (flags & mask);
    return previous;
}

}  // namespace

namespace haldor::ui::testing {

void ScriptMenuChoice(UINT id) {
    ScriptMenuChoiceSeen(id, nullptr);
}

void ScriptMenuChoiceSeen(UINT id, ShownMenuCheck whileShown) {
    std::lock_guard lock(Menus().mutex);
    Menus().choices.push_back({id, std::move(whileShown)});
}

}  // namespace haldor::ui::testing

HMENU CreateMenu() {
    return NewMenu();
}

HMENU CreatePopupMenu() {
    return NewMenu();
}

BOOL DestroyMenu(HMENU menu) {
    std::lock_guard lock(Menus().mutex);
    if (!FindMenuLocked(menu)) {
        return haldor::FailWithLastError(ERROR_INVALID_PARAMETER);
    }
    DestroyLocked(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    std::lock_guard lock(Menus().mutex);
    return FindMenuLocked(menu) ? TRUE : FALSE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text) {
    return InsertMenuW(menu, kNoItem, flags | MF_BYPOSITION, item, text);
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text) {
    std::lock_guard lock(Menus().mutex);
    Menu* found = FindMenuLocked(menu);
    MenuItem made;
    if (!found || !MakeItem(flags, item, text, &made)) {
        return haldor::FailWithLastError(ERROR_INVALID_PARAMETER);
    }
    std::size_t index = found->items.size();
    if (flags & MF_BYPOSITION) {
        index = std::min<std::size_t>(position, found->items.size());
    } else if (ItemPlace place = FindItemLocked(menu, position, flags); place.menu) {
        found = place.menu;
        index = place.index;
    }
    found->items.insert(found->items.begin() + static_cast<std::ptrdiff_t>(index), made);
    return TRUE;
}

BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text) {
    std::lock_guard lock(Menus().mutex);
    ItemPlace place = FindItemLocked(menu, position, flags);
    MenuItem made;
    if (!place.menu || !MakeItem(flags, item, text, &made)) {
        return haldor::FailWithLastError(ERROR_NOT_FOUND);
    }
    place.menu->items[place.index] = made;
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return TakeOut(menu, position, flags, false);
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return TakeOut(menu, position, flags, true);
}

int GetMenuItemCount(HMENU menu) {
    std::lock_guard lock(Menus().mutex);
    Menu* found = FindMenuLocked(menu);
    return found ? static_cast<int>(found->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    std::lock_guard lock(Menus().mutex);
    ItemPlace place = FindItemLocked(menu, static_cast<UINT>(position), MF_BYPOSITION);
    if (!place.menu) {
        return kNoItem;
    }
    const MenuItem& item = place.menu->items[place.index];
    return (item.submenu || (item.flags & MF_SEPARATOR)) ? kNoItem : item.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    std::lock_guard lock(Menus().mutex);
    ItemPlace place = FindItemLocked(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return place.menu ? place.menu->items[place.index].submenu : nullptr;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    return ChangeState(menu, item, check, MF_CHECKED);
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    return static_cast<BOOL>(ChangeState(menu, item, enable, MF_GRAYED | MF_DISABLED));
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    std::lock_guard lock(Menus().mutex);
    ItemPlace place = FindItemLocked(menu, item, flags);
    if (!place.menu) {
        return kNoItem;
    }
    const MenuItem& found = place.menu->items[place.index];
    UINT state = found.flags & (kStateFlags | MF_SEPARATOR);
    if (found.submenu) {
        Menu* submenu = FindMenuLocked(found.submenu);
        UINT count = submenu ? static_cast<UINT>(submenu->items.size()) : 0;
        state |= MF_POPUP | (std::min<UINT>(count, 0xFF) << 8);
    }
    return state;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int maxCount, UINT flags) {
    std::lock_guard lock(Menus().mutex);
    ItemPlace place = FindItemLocked(menu, item, flags);
    if (!place.menu) {
        return 0;
    }
    const std::u16string& source = place.menu->items[place.index].text;
    if (!text || maxCount <= 0) {
        return static_cast<int>(source.size());
    }
    std::size_t count = std::min<std::size_t>(source.size(), maxCount - 1);
    std::copy_n(source.data(), count, text);
    text[count] = 0;
    return static_cast<int>(count);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    MenuTable::Choice scripted;
    {
        std::lock_guard lock(Menus().mutex);
        if (!FindMenuLocked(menu)) {
            return haldor::FailWithLastError(ERROR_INVALID_PARAMETER);
        }
        if (!Menus().choices.empty()) {
            scripted = std::move(Menus().choices.front());
            Menus().choices.pop_front();
        }
    }
    // Outside the lock: the check reads the menu through the calls above.
    if (scripted.whileShown) {
        scripted.whileShown(menu, flags, POINT{x, y}, owner);
    }
    const UINT choice = scripted.id;
    if (flags & TPM_RETURNCMD) {
        return static_cast<BOOL>(choice);
    }
    if (choice != 0 && !(flags & TPM_NONOTIFY)) {
        PostMessageW(owner, WM_COMMAND, choice, 0);
    }
    return TRUE;
}
