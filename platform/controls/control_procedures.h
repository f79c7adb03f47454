// The window procedures of the control classes, for their registration. Internal.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

namespace haldor::controls {

LRESULT ButtonProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListViewProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TrackbarProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TooltipProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace haldor::controls
