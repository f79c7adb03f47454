// Starting, creating, unloading and re-pointing a source.
#include <vector>

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "platform/clock/clock.h"
#include "platform/dshow/filter_interfaces.h"
#include "records/object_id.h"
#include "sources/capture_filter_classes.h"
#include "sources/engine_object_id.h"
#include "sources/source_system_audio.h"
#include "sources/video_source.h"
#include "special/item_scripting.h"
#include "special/video_source_plugin.h"

namespace {

bool HasPart(IJXMediaGraph* graph, const WCHAR* name) {
    if (graph == nullptr) {
        return false;
    }
    ComPtr<IUnknown> part;
    return SUCCEEDED(graph->FindPart(name, 0, part.ReleaseAndGetAddressOf())) && part;
}

bool IsSelfKeyingFilter(IJXMediaGraph* graph) {
    if (graph == nullptr) {
        return false;
    }
    ComPtr<IUnknown> part;
    ComPtr<IPersist> persist;
    CLSID classId = GUID_NULL;
    return SUCCEEDED(graph->FindPart(u"Live:VideoSource", 0, part.ReleaseAndGetAddressOf())) &&
           part && SUCCEEDED(part.As(&persist)) && SUCCEEDED(persist->GetClassID(&classId)) &&
           classId == kRealSenseGreenScreenFilterClass;
}

// Holds the source's rebuild requests while it is being created (CVideoSource::RequestRebuild).
class RebuildRequestsHold {
public:
    explicit RebuildRequestsHold(CVideoSource& source) : m_source(source) {
        ++m_source.rebuildRequestsHeld;
    }
    ~RebuildRequestsHold() { --m_source.rebuildRequestsHeld; }
    RebuildRequestsHold(const RebuildRequestsHold&) = delete;
    RebuildRequestsHold& operator=(const RebuildRequestsHold&) = delete;

private:
    CVideoSource& m_source;
};

}  // namespace

void CVideoSource::UpdateSceneReferenceName() {
    if (type == SOURCE_KIND_SCENE_REFERENCE && owner != nullptr) {
        owner->presentation.FormatSceneTitleByRef(name, item.GetString());
    }
}

HRESULT CVideoSource::Start() {
    const HRESULT hr = Create();
    IJXMediaGraph* effects = effectContainer ? effectContainer.Get() : graphObject.Get();
    const bool keyed = HasPart(effects, u"Effect:TriDefSmartCam") ||
                       HasPart(effects, u"Effect:ZorvicBackgroundRemoval") ||
                       IsSelfKeyingFilter(graphObject.Get());
    selfKeyed = keyed ? 1 : 0;
    return hr;
}

HRESULT CVideoSource::CreateOutputViewer() {
    graphObject.Reset();
    {
        CAutoLock lock(GetRenderLock());
        renderObject.Reset();
    }
    objectId.Empty();
    OutputViewerObjects shown;
    if (owner != nullptr && owner->m_outputViewers.Find(item, &shown)) {
        graphObject = shown.graph;
        {
            CAutoLock lock(GetRenderLock());
            renderObject = shown.render;
        }
        objectId = shown.objectId;
        outputShown = shown.scheduleEnabled != 0 ? 0 : 1;
    }
    ApplyVolume();
    ApplyRotation();
    return S_OK;
}

HRESULT CVideoSource::Create() {
    const RebuildRequestsHold hold(*this);
    configurationPage.Empty();
    ReadCookieOptions();
    ReadCompanionFiles();
    // The scene the source shows stays in use while the source reloads, so that its items do
    // not stop and start again in between.
    SceneUseRef keepShownScene(sceneUse.IsHidden());
    keepShownScene.Assign(sceneUse.Get(), 0);
    Unload();
    renderEngine = owner != nullptr ? owner->GetRenderEngine() : nullptr;
    if (!renderEngine) {
        return E_FAIL;
    }
    {
        CAutoLock lock(&textLock);
        textCopy = item;
    }
    HRESULT hr = S_OK;
    if (!GetItemSourceKind(type, item).IsEmpty() && RunSharedLookup(hr)) {
        return hr;
    }
    if (type == SOURCE_KIND_OUTPUT_VIEWER) {
        return CreateOutputViewer();
    }
    objectId = NewEngineObjectId();
    if (type == SOURCE_KIND_SCREEN) {
        hr = RefreshScreenTarget();
        if (hr == 1) {
            return hr;
        }
        screenTargetChanged = 0;
    }
    UpdateSceneReferenceName();

    INT animated = 0;
    SourceKind kind = ResolveKind(animated);
    playable = 0;
    animatedPicture = kind == SOURCE_KIND_MEDIA_FILE && animated != 0 ? 1 : 0;
    if (type == SOURCE_KIND_SCREEN && ScrCapMethod == 5) {
        hr = FindGameScreenTarget();
        if (hr != S_OK) {
            return hr;
        }
        kind = SOURCE_KIND_GAME;
        captureMode = 5;
    } else if (kind == SOURCE_KIND_GAME) {
        FindGameTarget();
    }
    CString text = item;
    if (kind == SOURCE_KIND_PRESENTATION) {
        hr = StartPresentation(text, kind);
        if (FAILED(hr)) {
            return hr;
        }
    }

    hr = CreateEngineObject(kind, text, &resolvedTarget);
    if (animated != 0) {
        // An animated picture loops by itself: it is never positioned or saved.
        playable = 0;
        syncGroup->RunAll();
    }
    if (FAILED(hr)) {
        Unload();
        return hr;
    }
    createdKind = kind;
    if (playable != 0) {
        syncGroup->Seek(LastPosition > 0 ? LastPosition : 0);
    }
    ApplyRotation();
    return hr;
}

void CVideoSource::Unload() {
    SaveState();
    DetachCallbacks();
    audioOnly = 0;
    graphObject.Reset();
    effectContainer.Reset();
    browser.Reset();
    presentationPlugin.reset();  // closes the slide show
    itemScripting.reset();       // no movie or page call reaches the source from here on
    ReleaseSystemAudioLink(*this);
    audioObject.Reset();
    {
        CAutoLock lock(GetRenderLock());
        renderObject.Reset();
        rotationWrapper.Reset();
    }
    objectText.Empty();

    sharedState = 0;
    unloadTime = GetTickCount();
    window = nullptr;
    available = 1;
    redrawRequested = 1;
    {
        CAutoLock lock(&callMapLock);
        pluginCallMap.clear();
    }
    createdKind = 0;
    captureMode = -1;
    playable = 0;
    capturedProcessId = 0;
    capturedWindow = nullptr;
    gameCaptureOptions = GameCaptureOptions();
    screenTargetChanged = 0;
    sceneUse.Assign(nullptr, 0);
}

HRESULT CVideoSource::Reload() {
    HRESULT hr = S_OK;
    if (shownUsers > 0 || heldHiddenUsers > 0) {
        hr = Start();
    }
    ActivateActiveItems();
    return hr;
}

HRESULT CVideoSource::SetSourceText(const WCHAR* text, SourceKind kind) {
    if (text == nullptr) {
        return E_POINTER;
    }
    item = text;
    builtInPicture = nullptr;
    type = kind;
    INT animated = 0;
    type = ResolveKind(animated);
    if (owner != nullptr && nestedScene) {
        if (type == SOURCE_KIND_GROUP) {
            owner->presentation.RegisterNestedScene(nestedScene.Get());
        } else {
            owner->presentation.UnregisterNestedScene(nestedScene.Get());
        }
    }
    return S_OK;
}

HRESULT CVideoSource::SetSourceAndRestart(const WCHAR* text, SourceKind kind) {
    const HRESULT hr = SetSourceText(text, kind);
    if (FAILED(hr)) {
        return hr;
    }
    return Reload();
}

HRESULT CVideoSource::ChangeSourceForAllItems(const WCHAR* text, SourceKind kind) {
    const CString newText(text);
    if (!GetItemSourceKind(type, item).IsEmpty() || !GetItemSourceKind(kind, newText).IsEmpty()) {
        MoveItemsToNewSource(text, kind);
        return S_OK;
    }
    item = newText;
    type = kind;
    INT playCount = 0;
    const INT selected = FindSelectedPlaylistEntry(playCount);
    if (selected >= 0) {
        const PlaylistEntry& entry = playlist[static_cast<std::size_t>(selected)];
        InPoint = entry.inPoint;
        OutPoint = entry.outPoint;
        CuePoints = entry.cuePoints;
        fdeinterlace = entry.deinterlace;
        RebuildPlaylist();
        ParseCuePoints();
    }
    Unload();
    LastPosition = 0;
    if (SUCCEEDED(SetSourceText(text, kind))) {
        if (shownUsers > 0 || heldHiddenUsers > 0) {
            Start();
        }
        ActivateActiveItems();
    }
    ApplyVolume();
    RefreshScenesOfItems();
    RestorePlayback();
    return S_OK;
}

HRESULT CVideoSource::ReapplySettings() {
    ApplyGameCaptureParams(0);
    ApplyPostProcessParams();
    ApplyYuvToRgb();
    ApplyVolume();
    const ComPtr<CVideoSource> self(this);
    const std::vector<ComPtr<CVideoItem>> snapshot(items.begin(), items.end());
    for (const ComPtr<CVideoItem>& item : snapshot) {
        item->ApplyColorMatrix();
        item->UpdateRender();
    }
    return S_OK;
}

INT CVideoSource::RequestRedraw() {
    if (redrawRequested != 0) {
        return 1;
    }
    redrawRequested = 1;
    PushItemRenderObjects();
    RefreshScenesOfItems();
    return 0;
}

HRESULT CVideoSource::ReleaseShownUse() {
    --shownUsers;
    if (shownUsers == 0 && heldHiddenUsers <= 0) {
        Unload();
    }
    ApplyRunState();
    return S_OK;
}
