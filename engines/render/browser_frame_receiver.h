// The frame callback a "cef" or "3ds" object gives its browser. The browser holds it and calls
// it on its own threads; it holds only a plain pointer back, so the object and its browser do not
// keep each other alive. The object detaches it before it goes.
#pragma once

#include <mutex>

#include "engines/browser/browser_component.h"
#include "platform/com/com_object.h"

namespace haldor::render {

class RenderObject;

class BrowserFrameReceiver final : public ComObject<ICefBrowserRenderCB> {
public:
    explicit BrowserFrameReceiver(RenderObject* target) : m_target(target) {}

    // From now on frames go nowhere; returns once a frame being delivered has been taken.
    void Detach();

    HRESULT OnPaint(const BYTE* pixels, LONG width, LONG height) override;
    // The object's browser is made with software frames only.
    HRESULT OnAcceleratedPaint(HANDLE sharedHandle, LONG ignored, LONG width, LONG height) override;

private:
    std::mutex m_lock;  // held while a frame is handed on, so Detach waits for it
    RenderObject* m_target;
};

}  // namespace haldor::render
