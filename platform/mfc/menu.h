// CMenu: a menu of the window layer's menu model, owned by the object (destroyed with it)
// unless detached.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "platform/ui/menu_resources.h"
#include "platform/ui/menus.h"

class CWnd;

class CMenu {
public:
    HMENU m_hMenu = nullptr;

    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    virtual ~CMenu();

    // A temporary object of the calling thread for the handle, living until its next idle
    // time and never destroying the menu. Null for null.
    static CMenu* FromHandle(HMENU menu);

    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    BOOL Attach(HMENU menu);
    HMENU Detach();

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // A new menu from the registered menu resource `id` (menu_resources.h).
    BOOL LoadMenu(UINT id);
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT flags, UINT_PTR idOrSubMenu = 0, LPCWSTR text = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrSubMenu = 0, LPCWSTR text = nullptr);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrSubMenu = 0, LPCWSTR text = nullptr);
    BOOL RemoveMenu(UINT position, UINT flags);
    BOOL DeleteMenu(UINT position, UINT flags);

    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    // The submenu as a temporary object; null when the item has none.
    CMenu* GetSubMenu(int position) const;
    UINT CheckMenuItem(UINT item, UINT check);
    UINT EnableMenuItem(UINT item, UINT enable);
    UINT GetMenuState(UINT item, UINT flags) const;
    int GetMenuString(UINT item, CString& text, UINT flags) const;

    // The scripted choice (ui_testing.h): with TPM_RETURNCMD the chosen id, else TRUE after
    // WM_COMMAND went to `owner`.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);
};
