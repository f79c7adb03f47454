// The engine object the host creates by class id: set-up of the simulated device, object
// creation, frame composition and presentation, and the reference clock.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "engines/render/render_engine.h"
#include "engines/render/render_engine_state.h"
#include "platform/com/com_object.h"

namespace haldor::render {

class RenderEngine final : public ComObject<IRenderEngine, IReferenceClock> {
public:
    explicit RenderEngine(IUnknown* outer = nullptr);

    HRESULT GetIntProperty(const WCHAR* name, LONG* value) override;
    HRESULT SetBoolProperty(const WCHAR* name, LONG value) override;
    HRESULT SetInt64Property(const WCHAR* name, LONGLONG value) override;
    HRESULT GetTextProperty(const WCHAR* name, BSTR* text) override;
    HRESULT SetTextProperty(const WCHAR* name, const WCHAR* text) override;
    HRESULT SetPairProperty(const WCHAR* name, LONG first, LONG second) override;
    HRESULT Initialize(HWND window) override;
    HRESULT CreateObject(const WCHAR* xml, const BYTE* data, IRenderObject** object) override;
    HRESULT ResetDevice(HWND window) override;
    HRESULT RenderFrame(REFERENCE_TIME due) override;
    HRESULT SetFrameTime(REFERENCE_TIME period) override;

    HRESULT GetTime(REFERENCE_TIME* time) override;

    EngineState& State() { return *m_state; }

private:
    // A window picture composed under the engine mutex and presented outside it.
    struct PendingPresent {
        std::uint64_t handle = 0;
        HWND window = nullptr;
        Picture picture;
        bool shown = false;
    };

    // Under the engine mutex: the scripted failure of an engine operation, journaled.
    HRESULT ScriptedFailure(const char* operation, const std::string& arguments);
    void ComposeFrame();
    void PresentComposedFrame();

    std::shared_ptr<EngineState> m_state;
    LiveObjectToken m_live;
    // One frame at a time; the present list keeps its memory from frame to frame.
    std::mutex m_frameLock;
    std::vector<PendingPresent> m_presents;
};

// The engine's time: the platform clock in 100-ns units.
REFERENCE_TIME CurrentReferenceTime();

}  // namespace haldor::render
