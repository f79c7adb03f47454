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
template <LONGLONG CVideoThread::*counter>
HRESULT FrameCounter(CHaldorDlg& dialog, PropertyCall& call) {
    LONGLONG value = 0;
    {
        CAutoLock lock(&dialog.m_renderLock);
        value = (*dialog.m_videoThread).*counter;
    }
    call.value.Format(u"%I64d", value);
    return S_OK;
}

constexpr KeyRow kFrameTimingRows[] = {
    {u"frametime", KeyMatch::kWhole, kAnyLevel, kTrustFull, FrameTime,
     u"the output frame period in 100-nanosecond units"},
    {u"framepre_post", KeyMatch::kWhole, kTrustFull, kTrustFull, FramePrePost,
     u"how far ahead the render thread composes, in milliseconds (0 to 100)"},
    {u"framesrendered", KeyMatch::kWhole, kAnyLevel, kNoDirection,
     FrameCounter<&CVideoThread::m_framesRendered>, u"frames the render thread composed"},
    {u"framespresented", KeyMatch::kWhole, kAnyLevel, kNoDirection,
     FrameCounter<&CVideoThread::m_framesPresented>, u"frames the render thread presented"},
};

}  // namespace

std::span<const KeyRow> FrameTimingKeyRows() {
    return kFrameTimingRows;
}

HRESULT DispatchFrameTimingKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kFrameTimingRows, dialog, call);
}
