#include "platform/picture/gdiplus.h"

#include <mutex>
#include <set>

#include "platform/picture/picture_decoders.h"
#include "platform/picture/picture_testing.h"

namespace Gdiplus {
namespace {

struct StartupState {
    std::mutex lock;
    std::set<ULONG_PTR> tokens;
    ULONG_PTR nextToken = 1;
    bool startupFails = false;
};

StartupState& Startups() {
    static StartupState state;
    return state;
}

bool IsRunning() {
    StartupState& state = Startups();
    std::lock_guard<std::mutex> guard(state.lock);
    return !state.tokens.empty();
}

}  // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output) {
    if (token == nullptr || input == nullptr || input->GdiplusVersion != 1) {
        return InvalidParameter;
    }
    StartupState& state = Startups();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.startupFails) {
        return GenericError;
    }
    *token = state.nextToken++;
    state.tokens.insert(*token);
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token) {
    StartupState& state = Startups();
    std::lock_guard<std::mutex> guard(state.lock);
    state.tokens.erase(token);
}

Bitmap::Bitmap(const BYTE* bytes, std::size_t size) : status_(Ok) {
    if (!IsRunning()) {
        status_ = GdiplusNotInitialized;
        return;
    }
    const HRESULT hr = haldor::picture::DecodePicture(bytes, size, &picture_);
    if (FAILED(hr)) {
        status_ = hr == E_OUTOFMEMORY || hr == haldor::picture::kPixelBudgetExhausted
                      ? OutOfMemory
                      : InvalidParameter;
    }
}

PixelFormat Bitmap::GetPixelFormat() const {
    return picture_.alpha == haldor::picture::PictureAlpha::kOpaque ? PixelFormat24bppRGB
                                                                    : PixelFormat32bppARGB;
}

}  // namespace Gdiplus

namespace picture_testing {

ScopedGdiplusStartupFailure::ScopedGdiplusStartupFailure() {
    Gdiplus::StartupState& state = Gdiplus::Startups();
    std::lock_guard<std::mutex> guard(state.lock);
    state.startupFails = true;
}

ScopedGdiplusStartupFailure::~ScopedGdiplusStartupFailure() {
    Gdiplus::StartupState& state = Gdiplus::Startups();
    std::lock_guard<std::mutex> guard(state.lock);
    state.startupFails = false;
}

}  // namespace picture_testing
