// The render thread: paces frames on the render engine's reference clock and, for each frame,
// under the render lock, advances everything that depends on time and has the engine compose and
// present the frame. The main dialog owns exactly one.
//
// Locks. The render lock is the main dialog's (CHaldorDlg::m_renderLock): the thread holds it for
// the whole composition and presentation of a frame. Stop and Restart wait for the thread, so
// they must never be called while the caller holds the render lock: the thread may be waiting
// for it, and neither would go on.
#pragma once

#include "common/threads/worker_thread.h"
#include "engines/render/render_engine.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "scenes/builtin_shaders.h"

class CHaldorDlg;
class CHaldorView;
class CViewTransition;

// The command that ends the thread; every other command is answered with E_NOTIMPL.
constexpr LONG kVideoThreadExitCommand = 1;

class CVideoThread : public CAMThread2 {
public:
    explicit CVideoThread(CHaldorDlg* owner);
    // Stops the thread, then releases the shaders (last first), the clock and the engine.
    ~CVideoThread() override;

    // Creates and configures the engine for `window`, takes its clock, makes the built-in
    // shaders and starts the thread. A failure leaves no engine objects and no thread; a failed
    // device set-up tells the automation clients the engine's error text ("RE init fail").
    HRESULT InitRenderEngine(HWND window);
    // As InitRenderEngine, with the shader texts given (tests).
    HRESULT InitRenderEngine(HWND window, const BuiltinShaderTexts& shaderTexts);
    // Ends the thread and waits for it; nothing when there is none. Not under the render lock.
    void Stop();
    // Stop, then a new thread: S_OK, or E_FAIL when it cannot be made. Not under the render lock.
    HRESULT Restart();

    // One frame at the engine-clock time `time`, for the due time `due`: eye tracker, random
    // noise, the views' transitions, item animations, presentation and statistics
    // (frame_composition.cpp). Takes the render lock.
    void ComposeFrame(LONGLONG time, LONGLONG due);

    CCritSec& RenderLock() const;

    CHaldorDlg* m_owner;
    // Under the render lock.
    LONGLONG m_framesRendered = 0;
    LONGLONG m_framesPresented = 0;
    LONGLONG m_lastDue = 0;  // due time of the frame rendered last
    // Set up before the thread starts and released after it ended; the dialog's m_renderEngine
    // is this member.
    ComPtr<IRenderEngine> m_engine;
    ComPtr<IReferenceClock> m_clock;
    BuiltinShaderObjects m_shaders;
    HWND m_resetWindow = nullptr;  // given to Initialize, and to ResetDevice after a loss

protected:
    DWORD ThreadProc() override;

private:
    // Answers a waiting command; true when it was the exit command.
    bool AnswerPendingCommand();
    // Without engine or clock: answers commands until the exit command.
    void ServeCommandsUntilExit();
    // Releases the shaders (last first), the clock and the engine.
    void ReleaseEngine();

    // ---- One frame (frame_composition.cpp), under the render lock ----
    void UpdateEyeTracker();
    void UpdateRandomNoise();
    void AdvanceViewTransitions(LONGLONG time);
    // True when the view's stinger or luma transition ended in this frame.
    bool AdvanceViewTransition(CHaldorView& view, UINT number, LONGLONG time);
    // Posts the end of the view's transition once; a failed post is tried again next frame.
    void PostTransitionEnd(CViewTransition& transition, UINT number);
    void AdvanceItemAnimations(LONGLONG time);
    void PresentFrame(LONGLONG due);
};
