// Menus as a model: a tree of items with ids, texts and check and enable states. Nothing is
// drawn; TrackPopupMenu answers the choice a test scripted (ui_testing.h), or none.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/window_classes.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;
constexpr UINT TPM_VERNEGANIMATION = 0x2000;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its submenus; FALSE for a stale handle.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// Adds an item: a command `item` id, or with MF_POPUP a submenu handle, which the menu then
// owns. MF_SEPARATOR adds a separator.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text);
// Inserts before the item `position` names (an id, or with MF_BYPOSITION an index; an index
// past the end appends).
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text);
// Replaces the item `position` names.
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text);
// Takes the item out; RemoveMenu leaves its submenu alive, DeleteMenu destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);

// -1 for a stale handle.
int GetMenuItemCount(HMENU menu);
// The command id at an index; -1 (as UINT) for a submenu, a separator or no item.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// Sets MF_CHECKED or MF_UNCHECKED; answers the previous state, or -1 (as DWORD) for no item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// Sets MF_ENABLED, MF_GRAYED or MF_DISABLED; answers the previous state, or -1 for no item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// The item's MF_* state; for a submenu its item count sits in the high byte. -1 for no item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies the item's text as GetWindowTextW does and answers its length.
int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int maxCount, UINT flags);

// Shows nothing and answers the scripted choice: with TPM_RETURNCMD the chosen id (0 for
// none); otherwise TRUE, after posting WM_COMMAND with the id to `owner` when one was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect);
