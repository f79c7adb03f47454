// The bodies of the commands, one function per family (control/commands/command_table.h). Each
// runs the command `call.name` names, with the working state the dispatcher filled, after the
// dispatcher checked the level, the argument and the suffix.
#pragma once

#include "control/commands/command_call.h"
#include "platform/base/hresult.h"

HRESULT RunPresentationCommand(CommandCall& call);
HRESULT RunItemCommand(CommandCall& call);
HRESULT RunPanelCommand(CommandCall& call);
HRESULT RunAdvertisementCommand(CommandCall& call);
