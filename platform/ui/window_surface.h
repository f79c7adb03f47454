// Window surfaces: the pixels a window shows. There is no display here, so a window's picture
// is kept as a BGRA surface that renderers present into and tests read back
// (ui_testing.h ReadWindowSurface). Layered windows keep their last update here too.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/gdi_drawing.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/ui/ui_messages.h"

// Copies a BGRA picture (premultiplied, top-down rows, `strideBytes` apart) into the window's
// surface, resizing it; counts a present. FALSE (and ERROR_INVALID_WINDOW_HANDLE) when the window
// is gone, FALSE with ERROR_INVALID_PARAMETER when the arguments are bad (null pixels, a size
// that is not positive or too large, a stride shorter than a row).
BOOL PresentToWindowSurface(HWND window, const void* pixels, int width, int height,
                            int strideBytes);

// The window's surface as the last present left it, for screen capture: its size and, when
// `pixels` is not null, its BGRA pixels (premultiplied, top-down rows). A window nothing was
// presented to gives 0 x 0. FALSE (and ERROR_INVALID_WINDOW_HANDLE) when the window is gone.
BOOL CopyWindowSurface(HWND window, int* width, int* height, std::vector<uint32_t>* pixels);

// Layered windows.
constexpr DWORD LWA_COLORKEY = 0x00000001;
constexpr DWORD LWA_ALPHA = 0x00000002;
constexpr DWORD ULW_COLORKEY = 0x00000001;
constexpr DWORD ULW_ALPHA = 0x00000002;
constexpr DWORD ULW_OPAQUE = 0x00000004;

// Sets the constant alpha (LWA_ALPHA) and colour key (LWA_COLORKEY) of a WS_EX_LAYERED window.
// FALSE with ERROR_INVALID_PARAMETER for a window without WS_EX_LAYERED.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);

// Moves and sizes a WS_EX_LAYERED window (`position`, `size` when not null) and copies the
// pixels of the 32-bit DIB selected into `sourceDc` from `sourcePoint` into its surface.
// `blend->SourceConstantAlpha` becomes the window's alpha. FALSE with ERROR_INVALID_PARAMETER
// when the window is not layered or the DC holds no 32-bit bitmap covering the size.
BOOL UpdateLayeredWindow(HWND hwnd, HDC destinationDc, POINT* position, SIZE* size, HDC sourceDc,
                         POINT* sourcePoint, COLORREF key, BLENDFUNCTION* blend, DWORD flags);
