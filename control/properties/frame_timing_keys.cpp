// "frametime" and "framepre_post": the output frame period and the share of a frame the render
// thread composes ahead. The render thread reads both under the frame-timing lock.
#include <algorithm>

#include "app/main_dialog.h"
#include "control/properties/key_groups.h"
#include "platform/text/number_parse.h"

namespace {

constexpr INT kMaxFramePrePost = 100;

HRESULT FrameTime(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        // Only the UI thread writes it, and this is the UI thread.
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
        call.value.Format(u"%d", dialog.m_framePrePost);
        return S_OK;
    }
    const LONG share = ParseLong(call.value.str(), 10);
    CAutoLock lock(&dialog.m_frameTimingLock);
    dialog.m_framePrePost = std::clamp<LONG>(share, 0, kMaxFramePrePost);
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
    return E_NOTIMPL;
}
