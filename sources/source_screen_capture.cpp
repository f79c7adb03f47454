// A screen source's target window and the capture options it hands its render object.
#include "items/video_item.h"
#include "sources/screen_capture_targets.h"
#include "sources/video_source.h"

namespace {

// The capture methods whose render objects take the mouse, click, layered-window and
// device-context options.
bool TakesScreenCaptureOptions(INT method) {
    return method == 1 || method == 2 || method == 4 || (method >= 6 && method <= 8);
}

}  // namespace

HRESULT CVideoSource::CheckScreenTarget(INT& changed) {
    if (type != SOURCE_KIND_SCREEN) {
        return E_UNEXPECTED;
    }
    INT found = 0;
    const HRESULT hr = FillScreenSourceXml(*this, found);
    changed = found != 0 || screenTargetChanged != 0 ? 1 : 0;
    DescribeScreenSource(item, name);
    return hr;
}

HRESULT CVideoSource::RefreshScreenTarget() {
    if (type != SOURCE_KIND_SCREEN) {
        return E_UNEXPECTED;
    }
    INT changed = 0;
    const HRESULT hr = FillScreenSourceXml(*this, changed);
    screenTargetChanged |= changed;
    DescribeScreenSource(item, name);
    return hr;
}

HRESULT CVideoSource::ApplyScreenCaptureParams(INT restart) {
    const HRESULT hr =
        ApplyToChildSources([](CVideoSource& child) { return child.ApplyScreenCaptureParams(0); });
    if (FAILED(hr)) {
        return hr;
    }
    if (createdKind != SOURCE_KIND_SCREEN) {
        return 1;
    }
    if (restart != 0) {
        Start();
        PushItemRenderObjects();
        RefreshScenesOfItems();
        return S_OK;
    }
    if (!TakesScreenCaptureOptions(captureMode) || !renderObject) {
        return 1;
    }
    renderObject->SetInt(u"params\\showmouse", ScrCapShowMouse != 0 ? 1 : 0);
    renderObject->SetInt(u"params\\showclicks", ScrCapShowClicks != 0 ? 1 : 0);
    renderObject->SetInt(u"params\\scrcaplayered", ScrCapLayered != 0 ? 1 : 0);
    renderObject->SetInt(u"params\\scrcapwindowdc",
                         UsesWindowDcCapture(*this) || captureMode == 4 ? 1 : 0);
    return S_OK;
}
