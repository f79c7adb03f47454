// The template of the small windows drawn over a controlled game: the fake cursor, the window that
// hides the real cursor and the overlay windows. A topmost tool popup without controls that never
// takes the focus, layered so that its owner draws all of it.
#pragma once

#include "platform/base/types.h"

constexpr UINT kLayeredPopupTemplate = 203;

// Adds the template to the registered dialog templates; idempotent.
void RegisterLayeredPopupTemplate();
