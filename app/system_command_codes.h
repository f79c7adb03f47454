// Window-menu commands (WM_SYSCOMMAND's wParam) that windows of the program swallow, beyond the
// ones the platform carries out (platform/ui/system_commands.h). The system keeps the low four
// bits of a command for itself, so a command is compared masked.
#pragma once

#include "platform/base/types.h"

inline constexpr WPARAM kSystemCommandMask = 0xFFF0;
inline constexpr WPARAM kKeyMenuCommand = 0xF100;         // SC_KEYMENU
inline constexpr WPARAM kPreviousWindowCommand = 0xF050;  // SC_PREVWINDOW
