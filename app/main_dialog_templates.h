// The main dialog's window layout and its menu bar, registered once at start-up. The preview
// dialogs of the further views are made from the same template.
#pragma once

#include "platform/base/types.h"

constexpr UINT kMainDialogTemplate = 102;
constexpr WORD kMainMenuResource = 148;

// Registers (again) dialog template 102 and menu 148.
void RegisterMainDialogResources();
