// Adding, grouping and removing items: the commands are not built yet, so each answers E_NOTIMPL.
#include "control/commands/command_families.h"

HRESULT RunItemCommand(CommandCall&) {
    return E_NOTIMPL;
}
