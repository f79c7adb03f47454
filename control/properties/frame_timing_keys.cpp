// "frametime" and "framepre_post": the output frame period and the lead in milliseconds by which
// the render thread composes ahead; every reader and writer, the render thread included, takes
// the frame-timing lock.
// "framesrendered" and "framespresented": the render thread's counters.
#include <algorithm>

#include "app/main_dialog.h"
#include "control/properties/key_groups.h"
#include "platform/text/number_parse.h"
#include "scenes/video_thread.h"

namespace {

constexpr INT kMaxFramePrePost = 100;

HRESULT FrameTime(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        // Under the lock it is written under: readers come from any thread.
        CAutoLock lock(&dialog.m_frameTimingLock);
        call.value.Format(u"%I64d", dialog.m_settings.m_frameTime);
        return S_OK;
    }
    if (call.level < kTrustFull) {
        return E_ACCESSDENIED;
    }
    const INT64 frameTime = ParseInt64(call.value.str(), 10);
    {
        CAutoLock lock(&dialog.m_frameTimingLock);
        dialog.m_settings.m_frameTime = frameTime;
        dialog.m_renderFrameTime = frameTime;
        if (ComPtr<IRenderEngine> engine = dialog.GetRenderEngine()) {
            engine->SetFrameTime(frameTime);
        }
    }
    dialog.UpdateFpsMenu();
    dialog.SaveSettings();
    return S_OK;
}

HRESULT FramePrePost(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.level < kTrustFull) {
        return E_ACCESSDENIED;
    }
    if (call.read) {
        CAutoLock lock(&dialog.m_frameTimingLock);
        call.value.Format(u"%d", dialog.m_framePrePost);
        return S_OK;
    }
    const LONG share = ParseLong(call.value.str(), 10);
    CAutoLock lock(&dialog.m_frameTimingLock);
    dialog.m_framePrePost = std::clamp<LONG>(share, 0, kMaxFramePrePost);
    return S_OK;
}

// Read-only counters of the render thread, read under the render lock it counts under.
HRESULT FrameCounter(CHaldorDlg& dialog, PropertyCall& call, LONGLONG CVideoThread::*counter) {
    if (!call.read) {
        return E_NOTIMPL;
    }
    LONGLONG value = 0;
    {
        CAutoLock lock(&dialog.m_renderLock);
        value = (*dialog.m_videoThread).*counter;
    }
    call.value.Format(u"%I64d", value);
    return S_OK;
}

}  // namespace

HRESULT DispatchFrameTimingKeys(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.key == u"frametime") {
        return FrameTime(dialog, call);
    }
    if (call.key == u"framepre_post") {
        return FramePrePost(dialog, call);
    }
    if (call.key == u"framesrendered") {
        return FrameCounter(dialog, call, &CVideoThread::m_framesRendered);
    }
    if (call.key == u"framespresented") {
        return FrameCounter(dialog, call, &CVideoThread::m_framesPresented);
    }
    return E_NOTIMPL;
}
