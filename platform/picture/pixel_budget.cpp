#include "platform/picture/pixel_budget.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/picture/picture_limits.h"
#include "platform/picture/picture_testing.h"

namespace haldor::picture {
namespace {

struct BudgetState {
    std::mutex lock;
    std::uint64_t limit = kDecodedPixelBudget;
    std::uint64_t reserved = 0;
    std::uint64_t peak = 0;  // the most reserved at once, for tests
};

BudgetState& Budget() {
    static BudgetState state;
    return state;
}

}  // namespace

PixelReservation::~PixelReservation() {
    Return();
}

PixelReservation::PixelReservation(PixelReservation&& other) noexcept
    : m_pixels(std::exchange(other.m_pixels, 0)) {}

PixelReservation& PixelReservation::operator=(PixelReservation&& other) noexcept {
    if (this != &other) {
        Return();
        m_pixels = std::exchange(other.m_pixels, 0);
    }
    return *this;
}

void PixelReservation::Return() {
    if (m_pixels == 0) {
        return;
    }
    BudgetState& state = Budget();
    std::lock_guard<std::mutex> guard(state.lock);
    state.reserved -= m_pixels;
    m_pixels = 0;
}

HRESULT ReservePixels(std::uint64_t pixels, PixelReservation* reservation) {
    reservation->Return();
    BudgetState& state = Budget();
    std::lock_guard<std::mutex> guard(state.lock);
    // A test may lower the limit below what is already held.
    if (state.reserved > state.limit || pixels > state.limit - state.reserved) {
        return kPixelBudgetExhausted;
    }
    state.reserved += pixels;
    state.peak = std::max(state.peak, state.reserved);
    reservation->m_pixels = pixels;
    return S_OK;
}

std::uint64_t ReservedPixels() {
    BudgetState& state = Budget();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.reserved;
}

}  // namespace haldor::picture

namespace picture_testing {

ScopedPixelBudget::ScopedPixelBudget(std::uint64_t limit) {
    haldor::picture::BudgetState& state = haldor::picture::Budget();
    std::lock_guard<std::mutex> guard(state.lock);
    state.limit = limit;
    state.peak = state.reserved;
}

ScopedPixelBudget::~ScopedPixelBudget() {
    haldor::picture::BudgetState& state = haldor::picture::Budget();
    std::lock_guard<std::mutex> guard(state.lock);
    state.limit = haldor::picture::kDecodedPixelBudget;
}

std::uint64_t ScopedPixelBudget::PeakReservedPixels() const {
    haldor::picture::BudgetState& state = haldor::picture::Budget();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.peak;
}

}  // namespace picture_testing
