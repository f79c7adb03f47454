// Advertisement placement: the commands are not built yet, so each answers E_NOTIMPL.
#include "control/commands/command_families.h"

HRESULT RunAdvertisementCommand(CommandCall&) {
    return E_NOTIMPL;
}
