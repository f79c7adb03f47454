// An HTML dialog's non-client frame painted in the dialog's background colour, in place of the
// system's frame, for windows whose flag word asks for it.
#pragma once

#include "htmlui/html_dialog_window_flags.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/ui/regions.h"

// The region value that names the whole frame, as WM_NCPAINT's wParam 1 does.
inline HRGN WholeFrameRegion() {
    return reinterpret_cast<HRGN>(static_cast<ULONG_PTR>(1));
}

// Fills the frame of `window` (its rectangle xor its client rectangle) with `colour`, where
// `region` (screen coordinates, the caller's) lies, or all of it for WholeFrameRegion(). A
// region that cannot be copied leaves nothing painted.
void PaintWindowFrame(HWND window, HRGN region, COLORREF colour);
