// The panel family's commands that let go of, restart or ask the audio and render machinery:
// "stopsound", "soundmoncheckdlg", "soundmonshowdlg", "restartmixer", "flushcapture". Run by
// RunPanelCommand (control/commands/panel_commands.cpp).
#pragma once

#include "control/commands/command_call.h"
#include "platform/base/hresult.h"

// E_NOTIMPL for a command that is not one of these.
HRESULT RunSoundCommand(CommandCall& call);
