// A game source's target and capture options: the look-up that picks the running game a
// source captures when it is created, and the options pushed to its render object.
#include "app/game_source_pending_calls.h"
#include "app/main_dialog.h"
#include "app/process_queries.h"
#include "common/util/text_helpers.h"
#include "engines/companions/companion_interfaces.h"
#include "items/video_item.h"
#include "platform/com/class_table.h"
#include "platform/kernel/processes.h"
#include "sources/game_capture_targets.h"
#include "sources/game_source_description.h"
#include "sources/process_ancestry.h"
#include "sources/video_source.h"

namespace {

// Hands the capture companion the values that only it carries (surface sharing, encoding, the
// ideal size) and gives it to the render object. A companion that cannot be made is skipped.
void SetGameCaptureCompanion(CVideoSource& source) {
    ComPtr<IZorvicGameCaptureParams> params;
    if (FAILED(CoCreateInstance(CLSID_ZorvicGameCaptureParams, nullptr, CLSCTX_ALL,
                                IZorvicGameCaptureParams::iid.value,
                                reinterpret_cast<void**>(params.GetAddressOf())))) {
        return;
    }
    const SIZE ideal = source.items.empty() ? SIZE{0, 0} : source.GetOwnerResolution();
    params->SetInt(u"params\\surfacesharing", source.GameCapSurfSharing != 0 ? 1 : 0);
    params->SetInt(u"params\\gsencode", source.GameCapEnc != 0 ? 1 : 0);
    params->SetInt(u"params\\idealwidth", ideal.cx);
    params->SetInt(u"params\\idealheight", ideal.cy);
    source.renderObject->SetCompanion(params.Get());
}

}  // namespace

HRESULT CVideoSource::ApplyGameCaptureParams(INT full) {
    const HRESULT hr = ApplyToChildSources(
        [full](CVideoSource& child) { return child.ApplyGameCaptureParams(full); });
    if (FAILED(hr)) {
        return hr;
    }
    if (!renderObject || type != SOURCE_KIND_GAME) {
        return 1;
    }
    renderObject->SetInt(u"params\\showmouse", GameCapShowMouse != 0 ? 1 : 0);
    renderObject->SetInt(u"params\\gsalpha", GameCapAlpha != 0 ? 1 : 0);
    renderObject->SetInt(u"params\\gsftimemode", GameCapPlSmooth != 0 ? 1 : 0);
    renderObject->SetInt64(u"params\\gsftimelimit", GameCapFrameTimeLimit);
    if (full != 0) {
        SetGameCaptureCompanion(*this);
    }
    return S_OK;
}

HRESULT CVideoSource::FindGameScreenTarget() {
    CZorvicGameSourceXML games;
    if (owner != nullptr) {
        RebuildGameSourceList(*owner, games);
    }
    INT score = 0;
    const HRESULT hr = FindGameWindowTarget(games, item, resolvedTarget, score);
    if (hr == S_OK) {
        matchScore = score;
    }
    return hr;
}

void CVideoSource::FindGameTarget() {
    CZorvicGameSourceXML games;
    if (owner != nullptr) {
        RebuildGameSourceList(*owner, games);
    }
    CZorvicGameSourceXML_src target;
    const INT score = FindGameSourceTarget(games, item, target, gameCaptureOptions.renderfix,
                                           gameCaptureOptions.clwndfilter, GetUnsignalledState());
    if (score > 0) {
        if (owner != nullptr) {
            // The tree's defaults apply to every game; an image path that cannot be read
            // matches no exception. A path no drive holds stays in its device form.
            CString path;
            if (GetProcessImagePath(target.pid, path)) {
                DevicePathToDosPath(path);
            } else {
                path.Empty();
            }
            ApplyGameCaptureExceptions(path, gameCaptureOptions,
                                       owner->m_gameSourceExtraConfigurationTree);
        }
        if (target.pid != 0) {
            CloseLauncher();
            const CString launchers =
                owner != nullptr ? owner->m_settings.m_gameSourceRelatedParents : CString();
            if (!launchers.IsEmpty()) {
                launcherProcessId = FindAncestorProcessByName(target.pid, launchers.GetString());
                if (launcherProcessId != 0) {
                    launcherHandle = OpenProcess(SYNCHRONIZE, FALSE, launcherProcessId);
                }
            }
        }
    }
    matchScore = score;
    resolvedTarget = target;
    CString description;
    if (owner != nullptr && SUCCEEDED(FormatGameSourceText(*this, description, target))) {
        const CString name = u"videoitem:" + ItemList();
        owner->m_appEventQueue.PostAppOnEvent(name, u"gsinst", description);
    }
}
