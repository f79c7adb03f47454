// The process-wide budget of decoded pixels (kDecodedPixelBudget). Every picture the decoders
// hand out, and every picture object made from one, holds a reservation for its pixels until it
// is freed; a decode that would take the pixels held past the budget is refused before it
// allocates.
#pragma once

#include <cstdint>

#include "platform/base/hresult.h"

namespace haldor::picture {

// The answer when the pictures alive leave no room for another: HRESULT_FROM_WIN32 of
// ERROR_NOT_ENOUGH_QUOTA (1816). It tells a refusal that passes once pictures are freed from a
// picture too large to hold at all (E_OUTOFMEMORY).
inline constexpr HRESULT kPixelBudgetExhausted = HRESULT_FROM_WIN32(1816);

// A share of the budget, returned when the reservation is destroyed or replaced. Moves with the
// pixels it stands for.
class PixelReservation {
public:
    PixelReservation() = default;
    ~PixelReservation();
    PixelReservation(PixelReservation&& other) noexcept;
    PixelReservation& operator=(PixelReservation&& other) noexcept;
    PixelReservation(const PixelReservation&) = delete;
    PixelReservation& operator=(const PixelReservation&) = delete;

    std::uint64_t Pixels() const { return m_pixels; }

private:
    friend HRESULT ReservePixels(std::uint64_t pixels, PixelReservation* reservation);
    void Return();

    std::uint64_t m_pixels = 0;
};

// Returns what `reservation` held, then reserves `pixels` into it: S_OK, or
// kPixelBudgetExhausted with the reservation left empty.
HRESULT ReservePixels(std::uint64_t pixels, PixelReservation* reservation);

// The pixels reserved by every picture alive now.
std::uint64_t ReservedPixels();

}  // namespace haldor::picture
