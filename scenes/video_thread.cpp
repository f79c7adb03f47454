#include "scenes/video_thread.h"

#include <algorithm>
#include <memory>

#include "app/main_dialog.h"
#include "common/util/debug_log.h"
#include "control/events/app_event_queue.h"
#include "platform/clock/clock.h"
#include "platform/com/class_table.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait.h"
#include "platform/text/bstr.h"
#include "scenes/frame_pacing.h"

CVideoThread::CVideoThread(CHaldorDlg* owner) : CAMThread2(0, 0), m_owner(owner) {}

CVideoThread::~CVideoThread() {
    Stop();
    ReleaseEngine();
}

CCritSec& CVideoThread::RenderLock() const {
    return m_owner->m_renderLock;
}

void CVideoThread::ReleaseEngine() {
    for (auto shader = m_shaders.rbegin(); shader != m_shaders.rend(); ++shader) {
        shader->Reset();
    }
    m_clock.Reset();
    m_engine.Reset();
}

HRESULT CVideoThread::InitRenderEngine(HWND window) {
    return InitRenderEngine(window, DecodeBuiltinShaderTexts());
}

namespace {

// Tells the automation clients why the device could not be set up, when the engine says.
void ReportInitializeFailure(CHaldorDlg& owner, IRenderEngine& engine) {
    BSTR error = nullptr;
    if (SUCCEEDED(engine.GetTextProperty(u"error", &error)) && error != nullptr && error[0] != 0) {
        // Queued only while an automation object is registered.
        owner.m_appEventQueue.QueueEntry(std::make_unique<AppEventQueueEntry>(
            AppEventKind::Event, u"RE init fail", error, nullptr, 0, 0));
    }
    SysFreeString(error);
}

// Applies the dialog's settings to a new engine and reads its capabilities (set-up steps 2 to 6,
// the device itself excepted).
HRESULT ConfigureEngine(CHaldorDlg& owner, IRenderEngine& engine, HWND window) {
    // The engine knows adapters by the low part of their LUID.
    const UINT64 adapter = owner.m_settings.m_mixerAdapter.load();
    engine.SetInt64Property(u"adapter", static_cast<LONGLONG>(adapter & 0xFFFFFFFFu));
    HRESULT hr = engine.Initialize(window);
    if (FAILED(hr)) {
        ReportInitializeFailure(owner, engine);
        return hr;
    }
    engine.GetIntProperty(u"swgfx", &owner.m_softwareGraphics);
    BSTR text = nullptr;
    if (SUCCEEDED(engine.GetTextProperty(u"msaacaps", &text)) && text != nullptr) {
        owner.m_msaaCapabilities = text;
    }
    SysFreeString(text);
    const CSettingsScrCap& capture = owner.m_settings.m_screenCapture;
    engine.SetBoolProperty(u"objtype\\screenw8\\mipmaps", capture.m_win8CaptureMipmaps != 0);
    engine.SetInt64Property(u"objtype\\screen\\frametime", capture.m_captureFrameTime);
    engine.SetTextProperty(u"objtype\\screen\\magfilter",
                           capture.m_magnificationFilter.IsEmpty()
                               ? nullptr
                               : capture.m_magnificationFilter.GetString());
    engine.SetBoolProperty(u"slicrossfire", owner.m_settings.m_sliCrossFire != 0);
    LONG textureFilter = 0;
    engine.GetIntProperty(u"texfilter", &textureFilter);
    WriteDebugLogF(u"tex filter supported %08X, aa %s\n", static_cast<DWORD>(textureFilter),
                   owner.m_msaaCapabilities.GetString());
    return S_OK;
}

}  // namespace

HRESULT CVideoThread::InitRenderEngine(HWND window, const BuiltinShaderTexts& shaderTexts) {
    m_resetWindow = window;
    ComPtr<IRenderEngine> engine;
    HRESULT hr = CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                                  reinterpret_cast<void**>(engine.ReleaseAndGetAddressOf()));
    if (FAILED(hr)) {
        return hr;
    }
    if (!engine) {
        return E_OUTOFMEMORY;
    }
    hr = ConfigureEngine(*m_owner, *engine, window);
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<IReferenceClock> clock;
    if (FAILED(engine->QueryInterface(IReferenceClock::iid.value,
                                      reinterpret_cast<void**>(clock.ReleaseAndGetAddressOf()))) ||
        !clock) {
        return E_NOINTERFACE;
    }
    engine->SetFrameTime(m_owner->m_settings.m_frameTime);
    hr = CreateBuiltinShaders(engine.Get(), shaderTexts, m_shaders);
    if (FAILED(hr)) {
        return hr;
    }
    m_engine = std::move(engine);
    m_clock = std::move(clock);
    if (!Start()) {
        ReleaseEngine();
        return E_FAIL;
    }
    return S_OK;
}

void CVideoThread::Stop() {
    if (IsRunning()) {
        CallCommand(kVideoThreadExitCommand);
    }
    CAMThread2::Stop(0);
}

HRESULT CVideoThread::Restart() {
    Stop();
    return Start() ? S_OK : E_FAIL;
}

bool CVideoThread::AnswerPendingCommand() {
    LONG code = 0;
    if (!PeekCommand(&code)) {
        return false;
    }
    if (code == kVideoThreadExitCommand) {
        ReplyCommand(0);
        return true;
    }
    // A caller waits for every command it sends; none but exit means anything here.
    ReplyCommand(E_NOTIMPL);
    return false;
}

void CVideoThread::ServeCommandsUntilExit() {
    for (;;) {
        WaitForSingleObject(m_commandEvent, INFINITE);
        if (AnswerPendingCommand()) {
            return;
        }
    }
}

DWORD CVideoThread::ThreadProc() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    const ComPtr<IRenderEngine> engine = m_engine;
    const ComPtr<IReferenceClock> clock = m_clock;
    if (!engine || !clock) {
        ServeCommandsUntilExit();
        return 0;
    }
    REFERENCE_TIME due = 0;
    clock->GetTime(&due);
    DWORD tickMark = GetTickCount();
    for (;;) {
        if (AnswerPendingCommand()) {
            break;
        }
        FramePacingInput pacing;
        clock->GetTime(&pacing.now);
        {
            CAutoLock lock(&m_owner->m_frameTimingLock);
            pacing.period = m_owner->m_renderFrameTime;
            pacing.leadMs = m_owner->m_framePrePost;
        }
        pacing.due = due;
        pacing.tickNow = GetTickCount();
        pacing.tickMark = tickMark;
        const FramePacingDecision decision = DecideFramePacing(pacing);
        due = decision.due;
        tickMark = decision.tickMark;
        if (!decision.composeNow) {
            const DWORD waited = WaitForSingleObject(m_commandEvent, decision.waitMs);
            tickMark = GetTickCount();
            if (waited == WAIT_OBJECT_0) {
                continue;
            }
        } else if (decision.yield && !SwitchToThread()) {
            Sleep(1);
        }
        REFERENCE_TIME time = 0;
        clock->GetTime(&time);
        ComposeFrame(time, due);
        due += std::max<LONGLONG>(pacing.period, 1);
    }
    return 0;
}
