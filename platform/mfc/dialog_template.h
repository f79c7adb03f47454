// Dialog templates as data: the project registers each dialog's layout under its resource id,
// and CDialog builds the dialog window and its controls from it.
//
// Positions and sizes are in dialog units (dialog_manager.h), as resource templates give them;
// a control's rectangle is relative to the dialog's client area.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace haldor::mfc {

struct DialogControlTemplate {
    int id = 0;
    std::u16string className;  // "Button", "Edit", "SysListView32", …
    std::u16string text;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    DWORD style = 0;  // WS_CHILD is always added
    DWORD exStyle = 0;
};

struct DialogTemplate {
    UINT id = 0;
    std::u16string className;  // empty: the dialog class "#32770"
    std::u16string caption;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::vector<DialogControlTemplate> controls;
};

// Adds or replaces the template with its id. Process-wide, safe from any thread.
void RegisterDialogTemplate(DialogTemplate dialogTemplate);
// A copy of the template with this id; nothing when none was registered.
std::optional<DialogTemplate> FindDialogTemplate(UINT id);
// Takes the template away; false when there was none.
bool UnregisterDialogTemplate(UINT id);

}  // namespace haldor::mfc
