// Everything of the GDI-style layer: bitmaps, device contexts, drawing, fonts and text.
#pragma once

#include "platform/gdi/bitmap_layout.h"
#include "platform/gdi/gdi_drawing.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/gdi_text.h"
