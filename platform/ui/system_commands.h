// The window menu's commands (WM_SYSCOMMAND's wParam), as far as the default window procedure
// carries them out: maximize, minimize and restore, as ShowWindow does.
#pragma once

#include "platform/base/types.h"

constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_RESTORE = 0xF120;
