// Reading and writing part of a window's surface, for the window DCs built on it. Internal to
// the window facility.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/surface_dc.h"
#include "platform/ui/ui_messages.h"

namespace haldor::ui {

// The pixels of `area` (window coordinates, not empty); 0 where the surface holds nothing.
gdi::SurfacePicture ReadWindowSurfaceArea(HWND hwnd, const RECT& area);
// Copies the rectangles `clip` (picture coordinates, within the picture) of `picture` into the
// surface with the picture's top-left corner at `at` (window coordinates, not negative),
// growing the surface to hold them; counts a present. Nothing for no rectangles.
void WriteWindowSurfaceArea(HWND hwnd, const gdi::SurfacePicture& picture, POINT at,
                            const std::vector<RECT>& clip);

// The DC BeginPaint hands out: the client area of the window's surface, of which only `paint`
// (client coordinates) is written back, and only when the painting changed a pixel of it. Null
// when the painted part is empty or the window is gone or too large for a DC.
HDC CreatePaintDc(HWND hwnd, const RECT& paint);

}  // namespace haldor::ui
