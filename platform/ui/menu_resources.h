// Menu resources as data: the program registers its menu templates by resource id at start-up,
// and LoadMenuW builds a menu (menus.h) from one, as the platform does from a compiled resource.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/picture/resources.h"
#include "platform/ui/menus.h"

struct MenuResourceItem {
    std::u16string text;
    UINT id = 0;     // the command id of a command item
    UINT flags = 0;  // MF_SEPARATOR, MF_POPUP (with `items`), MF_GRAYED, MF_CHECKED
    std::vector<MenuResourceItem> items;
};

// Registers the template of menu resource `id`, replacing one registered before.
void RegisterMenuResource(WORD id, std::vector<MenuResourceItem> items);

// A new menu built from the template of resource `name` (MAKEINTRESOURCEW(id)) of the program's
// module (a null instance); the caller destroys it. Null with ERROR_RESOURCE_NAME_NOT_FOUND for
// an id nobody registered, a text name or another module.
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
