// Test hooks of the picture facility.
#pragma once

namespace picture_testing {

// While alive, GdiplusStartup fails with GenericError, as on a system where GDI+ cannot start.
// Tokens already given out stay valid.
class ScopedGdiplusStartupFailure {
public:
    ScopedGdiplusStartupFailure();
    ~ScopedGdiplusStartupFailure();
    ScopedGdiplusStartupFailure(const ScopedGdiplusStartupFailure&) = delete;
    ScopedGdiplusStartupFailure& operator=(const ScopedGdiplusStartupFailure&) = delete;
};

}  // namespace picture_testing
