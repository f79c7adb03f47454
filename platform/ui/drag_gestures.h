// Drag gestures: DragDetect, whose answer tests script (ui_testing.h ScriptDragDetect), and
// caption drags, which the default window procedure records instead of running a move loop.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

// Non-client hit-test codes.
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;

// Whether the user drags from `start` (screen coordinates) before letting the button go.
BOOL DragDetect(HWND hwnd, POINT start);

namespace haldor::ui {

// Records a caption drag of `hwnd` from the screen point packed in `lParam`.
void NoteCaptionDrag(HWND hwnd, LPARAM lParam);

}  // namespace haldor::ui
