// Presentations, the scene list and scene presets: the commands are not built yet, so each answers
// E_NOTIMPL.
#include "control/commands/command_families.h"

HRESULT RunPresentationCommand(CommandCall&) {
    return E_NOTIMPL;
}
