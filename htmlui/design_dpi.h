// The DPI that page sizes, minimum sizes and remembered placements are given at: a window shown at
// another DPI scales them by its DPI over this one.
#pragma once

inline constexpr int kDesignDpi = 96;
