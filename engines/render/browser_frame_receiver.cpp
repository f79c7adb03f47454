#include "engines/render/browser_frame_receiver.h"

#include "engines/render/render_object.h"

namespace haldor::render {

void BrowserFrameReceiver::Detach() {
    std::lock_guard guard(m_lock);
    m_target = nullptr;
}

HRESULT BrowserFrameReceiver::OnPaint(const BYTE* pixels, LONG width, LONG height) {
    std::lock_guard guard(m_lock);
    return m_target != nullptr ? m_target->TakeBrowserFrame(pixels, width, height) : S_FALSE;
}

HRESULT BrowserFrameReceiver::OnAcceleratedPaint(HANDLE, LONG, LONG, LONG) {
    return E_NOTIMPL;
}

}  // namespace haldor::render
