// Test hooks of the GDI-style layer: the simulated display, fixed-advance text, and a count
// of live objects for leak checks.
#pragma once

#include <cstddef>

#include "platform/gdi/gdi.h"

namespace gdi_testing {

// The screen that display DCs describe (GetDeviceCaps). Reset gives 1920 x 1080 at 96 DPI.
void SetDisplayMetrics(int width, int height, int dpi);
void ResetDisplayMetrics();

// Text metrics that make widths exact: every character advances by `advance` pixels, a line
// is ascent + descent high (no leading), and each character other than a blank draws as a
// solid box `advance` − 1 wide from the line's top down to its baseline.
struct FixedTextMetrics {
    int advance = 8;
    int ascent = 12;
    int descent = 4;
};

// While alive, every font measures and draws with the fixed metrics instead of FreeType.
class ScopedFixedTextMetrics {
public:
    explicit ScopedFixedTextMetrics(FixedTextMetrics metrics);
    ~ScopedFixedTextMetrics();
    ScopedFixedTextMetrics(const ScopedFixedTextMetrics&) = delete;
    ScopedFixedTextMetrics& operator=(const ScopedFixedTextMetrics&) = delete;
};

// Objects and DCs in the handle table, stock objects excepted.
std::size_t LiveGdiObjectCount();

}  // namespace gdi_testing
