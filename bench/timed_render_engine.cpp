#include "bench/timed_render_engine.h"

#include <chrono>
#include <utility>

#include "engines/render/render_engine_testing.h"
#include "platform/com/class_table.h"

namespace render_bench {

namespace {

// Passes every call to the stand-in; RenderFrame is noted first, so the time is when the render
// thread asked, not when the composition ended.
class TimedRenderEngine final : public ComObject<IRenderEngine, IReferenceClock> {
public:
    TimedRenderEngine(ComPtr<IRenderEngine> engine, ComPtr<IReferenceClock> clock,
                      FrameCallLog& log)
        : m_engine(std::move(engine)), m_clock(std::move(clock)), m_log(log) {}

    HRESULT GetIntProperty(const WCHAR* name, LONG* value) override {
        return m_engine->GetIntProperty(name, value);
    }
    HRESULT SetBoolProperty(const WCHAR* name, LONG value) override {
        return m_engine->SetBoolProperty(name, value);
    }
    HRESULT SetInt64Property(const WCHAR* name, LONGLONG value) override {
        return m_engine->SetInt64Property(name, value);
    }
    HRESULT GetTextProperty(const WCHAR* name, BSTR* text) override {
        return m_engine->GetTextProperty(name, text);
    }
    HRESULT SetTextProperty(const WCHAR* name, const WCHAR* text) override {
        return m_engine->SetTextProperty(name, text);
    }
    HRESULT SetPairProperty(const WCHAR* name, LONG first, LONG second) override {
        return m_engine->SetPairProperty(name, first, second);
    }
    HRESULT Initialize(HWND window) override { return m_engine->Initialize(window); }
    HRESULT CreateObject(const WCHAR* xml, const BYTE* data, IRenderObject** object) override {
        return m_engine->CreateObject(xml, data, object);
    }
    HRESULT ResetDevice(HWND window) override { return m_engine->ResetDevice(window); }
    HRESULT RenderFrame(REFERENCE_TIME due) override {
        m_log.Note(due);
        return m_engine->RenderFrame(due);
    }
    HRESULT SetFrameTime(REFERENCE_TIME period) override { return m_engine->SetFrameTime(period); }
    HRESULT GetTime(REFERENCE_TIME* time) override { return m_clock->GetTime(time); }

private:
    ComPtr<IRenderEngine> m_engine;
    ComPtr<IReferenceClock> m_clock;
    FrameCallLog& m_log;
};

HRESULT CreateTimedRenderEngine(FrameCallLog& log, IUnknown* outer, REFIID riid, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    if (outer != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    ComPtr<IRenderEngine> engine;
    HRESULT hr = render_testing::CreateRenderEngine(
        nullptr, IRenderEngine::iid.value, reinterpret_cast<void**>(engine.GetAddressOf()));
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<IReferenceClock> clock;
    hr = engine.As(&clock);
    if (FAILED(hr)) {
        return hr;
    }
    auto* timed = new TimedRenderEngine(std::move(engine), std::move(clock), log);
    timed->NonDelegatingAddRef();
    hr = timed->NonDelegatingQueryInterface(riid, out);
    timed->NonDelegatingRelease();
    return hr;
}

}  // namespace

void FrameCallLog::Note(REFERENCE_TIME due) {
    const REFERENCE_TIME called = RealMonotonicTime();
    {
        std::lock_guard guard(m_lock);
        ++m_count;
        if (m_calls.size() < m_capacity) {
            m_calls.push_back({called, due});
        }
    }
    m_noted.notify_all();
}

void FrameCallLog::Restart() {
    std::lock_guard guard(m_lock);
    m_count = 0;
    m_calls.clear();
    m_calls.reserve(m_capacity);
}

void FrameCallLog::WaitForCalls(std::size_t count) {
    std::unique_lock guard(m_lock);
    m_noted.wait(guard, [&] { return m_count >= count; });
}

std::vector<FrameCall> FrameCallLog::Calls() const {
    std::lock_guard guard(m_lock);
    return m_calls;
}

REFERENCE_TIME RealMonotonicTime() {
    // The platform clock reads CLOCK_MONOTONIC, which is the steady clock's source here.
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<
               std::chrono::duration<REFERENCE_TIME, std::ratio<1, 10000000>>>(sinceStart)
        .count();
}

HRESULT RegisterTimedRenderEngineClass(FrameCallLog& log) {
    return RegisterComClass(CLSID_RenderEngine, [&log](IUnknown* outer, REFIID riid, void** out) {
        return CreateTimedRenderEngine(log, outer, riid, out);
    });
}

}  // namespace render_bench
