// Test hooks of the picture facility.
#pragma once

#include <cstdint>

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

// While alive, the decoded-pixel budget is `limit` (pictures already held keep their share), and
// the most pixels reserved at once is recorded from its start.
class ScopedPixelBudget {
public:
    explicit ScopedPixelBudget(std::uint64_t limit);
    ~ScopedPixelBudget();
    ScopedPixelBudget(const ScopedPixelBudget&) = delete;
    ScopedPixelBudget& operator=(const ScopedPixelBudget&) = delete;

    std::uint64_t PeakReservedPixels() const;
};

}  // namespace picture_testing
