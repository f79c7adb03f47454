// The scene panel, dialogs, outputs, audio and item editing: the commands are not built yet, so
// each answers E_NOTIMPL.
#include "control/commands/command_families.h"

HRESULT RunPanelCommand(CommandCall&) {
    return E_NOTIMPL;
}
