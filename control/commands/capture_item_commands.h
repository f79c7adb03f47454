// The item commands that add what a capture shows: a capture device, a running game, a screen
// region or window. Run by RunItemCommand (control/commands/item_commands.cpp).
#pragma once

#include "control/commands/command_call.h"
#include "platform/base/hresult.h"

HRESULT RunAddCameraCommand(CommandCall& call);
HRESULT RunAddGameSourceCommand(CommandCall& call);
HRESULT RunAddScreenCommand(CommandCall& call);
