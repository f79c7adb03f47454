// CVideoSource::CreateEngineObject: describes the source for its kind, has the render engine
// make the render object, and finishes the kinds that need more than a description. What it
// makes stays in the source's engine members, also after a failure, for Unload to release.
//
// Several steps belong to parts of the program not built yet; each is one named function below
// that does what the present state allows.
#include <cstdint>
#include <unordered_set>

#include "app/main_dialog.h"
#include "common/imaging/image_loader.h"
#include "devices/device_listing.h"
#include "items/video_item.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/text/number_parse.h"
#include "scenes/scene_reach.h"
#include "sources/screen_capture_targets.h"
#include "sources/source_audio_appliers.h"
#include "sources/source_engine_description.h"
#include "sources/source_media_graph.h"
#include "sources/source_picture.h"
#include "sources/source_system_audio.h"
#include "sources/source_xml_values.h"
#include "sources/video_source.h"
#include "special/game_capture_support.h"

namespace {

HRESULT WriteSceneObject(CJXXMLParser2& description, const CVideoPlaceConfig& scene, SIZE size) {
    HRESULT hr = description.SetValue(u"type", u"scene");
    if (SUCCEEDED(hr)) {
        hr = description.SetValue(u"object\\id", scene.GetObjectsEngineId());
    }
    CString number;
    if (SUCCEEDED(hr)) {
        number.Format(u"%d", static_cast<int>(size.cx));
        hr = description.SetValue(u"bitmapinfoheader\\biWidth", number);
    }
    if (SUCCEEDED(hr)) {
        number.Format(u"%d", static_cast<int>(size.cy));
        hr = description.SetValue(u"bitmapinfoheader\\biHeight", number);
    }
    return hr;
}

// Whether showing `scene` would show, at some depth, a scene that holds one of the source's own
// items.
bool ShowsItself(const CVideoSource& source, const CVideoPlaceConfig& scene) {
    std::unordered_set<const CVideoPlaceConfig*> holders;
    for (const CVideoItem* item : source.items) {
        if (item->scene != nullptr) {
            holders.insert(item->scene);
        }
    }
    return SceneReachesAnyOf(source.owner->presentation, scene, holders);
}

// A scene reference shows the listed or internal scene its text names, while the owner allows
// it and unless that scene would show the reference itself; S_FALSE, with no object made, when
// it shows nothing. The name follows the scene the text names either way.
HRESULT DescribeSceneReference(CVideoSource& source, CJXXMLParser2& description,
                               const CString& text) {
    ComPtr<CVideoPlaceConfig> scene;
    if (source.owner != nullptr) {
        scene = source.owner->presentation.GetReferencedScene(text.GetString());
    }
    FormatSceneTitle(source.name, scene.Get());
    if (scene && ShowsItself(source, *scene)) {
        scene.Reset();
    }
    // A use held hidden until the source has shown users (ApplyRunState), without the full
    // scene object: the source embeds the items object.
    source.sceneUse.Assign(scene.Get(), 0);
    if (!scene) {
        return S_FALSE;
    }
    return WriteSceneObject(description, *scene, source.GetOwnerResolution());
}

// A group shows its nested scene, cut to the region its items cover.
HRESULT DescribeGroup(CVideoSource& source, CJXXMLParser2& description) {
    if (!source.nestedScene) {
        return E_FAIL;
    }
    const CVideoPlaceConfig& scene = *source.nestedScene;
    source.sceneUse.Assign(source.nestedScene.Get(), 0);
    scene.GetItemsBounds(source.region);
    SIZE size{0, 0};
    source.GetSceneSourceSize(size);
    HRESULT hr = WriteSceneObject(description, scene, size);
    const std::pair<const WCHAR*, float> roi[] = {{u"roi\\left", source.region.left},
                                                  {u"roi\\top", source.region.top},
                                                  {u"roi\\right", source.region.right},
                                                  {u"roi\\bottom", source.region.bottom}};
    for (const auto& [path, value] : roi) {
        if (SUCCEEDED(hr)) {
            hr = SetXmlFloat(description, path, value);
        }
    }
    return hr;
}

// A back buffer shows the last presented picture of the group source behind the scene its text
// names (by GUID, nested scenes included), under the id items draw that source by: its rotation
// wrapper's while it is turned. A listed or internal scene has no source behind it.
HRESULT DescribeBackBuffer(CVideoSource& source, CJXXMLParser2& description, const CString& text) {
    if (source.owner == nullptr) {
        return E_FAIL;
    }
    const CVideoPlacementXML& presentation = source.owner->presentation;
    const ComPtr<CVideoPlaceConfig> scene = presentation.FindSceneById(text.GetString());
    const CVideoSource* behind = scene ? presentation.FindGroupSourceOf(*scene) : nullptr;
    if (behind == nullptr || behind->objectId.IsEmpty()) {
        return E_FAIL;
    }
    HRESULT hr = description.SetValue(u"type", u"backbuffer");
    if (SUCCEEDED(hr)) {
        hr = description.SetValue(u"data\\value", behind->objectId);
    }
    return hr;
}

// ---- The description's inputs from the main dialog ----

haldor::sources::AudioRouting AudioRoutingOf(const CHaldorDlg* dialog, int sounddev) {
    haldor::sources::AudioRouting routing;
    if (dialog == nullptr) {
        return routing;
    }
    routing.soundControl = dialog->m_settings.m_experimental.sndctrl != 0;
    routing.audioEngine = dialog->AudioEngineMixesSources();
    routing.soundDeviceText = ChosenSoundDeviceText(dialog->m_settings, sounddev);
    ComPtr<IZorvicAudioProxyChannel> channel;
    if (dialog->m_audioProxyInput &&
        SUCCEEDED(dialog->m_audioProxyInput->QueryInterface(
            uuidof<IZorvicAudioProxyChannel>(),
            reinterpret_cast<void**>(channel.ReleaseAndGetAddressOf())))) {
        BSTR text = nullptr;
        if (SUCCEEDED(channel->GetChannel(&text))) {
            routing.proxyChannel = CString(text != nullptr ? text : u"");
        }
        SysFreeString(text);
    }
    return routing;
}

haldor::sources::CaptureSystem CaptureSystemOf(const CHaldorDlg* dialog) {
    haldor::sources::CaptureSystem system;
    if (dialog != nullptr) {
        system.captureMethods = dialog->m_settings.m_screenCapture.m_captureMethods;
        system.windows8 = dialog->m_windows8OrLater;
        system.windows10 = dialog->m_windows10OrLater;
    }
    return system;
}

SIZE OwnerOutputSize(const CHaldorDlg* dialog) {
    if (dialog == nullptr) {
        return SIZE{0, 0};
    }
    return SIZE{static_cast<LONG>(dialog->OutputWidth()),
                static_cast<LONG>(dialog->OutputHeight())};
}

HRESULT CreateRenderObject(CVideoSource& source, CJXXMLParser2& description, const BYTE* pixels) {
    if (source.owner == nullptr) {
        return E_UNEXPECTED;
    }
    const ComPtr<IRenderEngine> engine = source.owner->GetRenderEngine();
    if (!engine) {
        return E_UNEXPECTED;
    }
    CString xml;
    const HRESULT hr = description.GetXml(xml);
    if (FAILED(hr)) {
        return hr;
    }
    // Made outside the render lock, then handed to the items the render thread draws.
    ComPtr<IRenderObject> created;
    const HRESULT made = engine->CreateObject(xml.GetString(), pixels, created.GetAddressOf());
    CAutoLock lock(source.GetRenderLock());
    source.renderObject = std::move(created);
    return made;
}

HRESULT DescribeWorkspace(CVideoSource& source, const CString& text) {
    source.objectId.Format(u"workspace-%u",
                           static_cast<unsigned>(ParseULong(text.GetString(), 10)));
    source.nativeSize = source.owner != nullptr ? OwnerOutputSize(source.owner) : SIZE{0, 0};
    return S_OK;
}

// `type` and the keys that come with it; for a screen source the settled mode is kept.
HRESULT WriteKindType(CVideoSource& source, CJXXMLParser2& description, int kind,
                      const CString& text, int screenMode) {
    CHaldorDlg* dialog = source.owner;
    switch (kind) {
        case SOURCE_KIND_PICTURE:
            return description.SetValue(u"type", u"bitmap");
        case SOURCE_KIND_SCREEN: {
            bool windowDcTarget = false;
            if (screenMode == 3) {
                INT64 window = 0;
                const HRESULT hr = haldor::sources::ReadScreenTextWindow(text, window);
                if (FAILED(hr)) {
                    return hr;
                }
                windowDcTarget = window != 0 && UsesWindowDcCapture(source);
            }
            const haldor::sources::ScreenCaptureChoice choice =
                haldor::sources::SettleScreenCapture(screenMode, CaptureSystemOf(dialog),
                                                     windowDcTarget);
            source.captureMode = choice.mode;
            HRESULT hr = description.SetValue(u"type", choice.type);
            if (SUCCEEDED(hr) && choice.scrcapmode) {
                CString mode;
                mode.Format(u"%d", *choice.scrcapmode);
                hr = description.SetValue(u"params\\scrcapmode", mode);
            }
            return hr;
        }
        case SOURCE_KIND_ACTIVEX: {
            const HRESULT hr = description.SetValue(u"type", u"activex");
            return SUCCEEDED(hr) ? description.EnsureElement(u"data") : hr;
        }
        case SOURCE_KIND_GAME:
            return description.SetValue(u"type", u"game");
        case SOURCE_KIND_WEB_PAGE: {
            if (dialog == nullptr || dialog->m_settings.m_htmlInterface == 0) {
                return E_FAIL;
            }
            if (source.systemWebBrowser != 0) {
                // The system web browser control does not exist on this system: a page marked
                // for it is refused as a control that cannot be made (source_browser.cpp).
                return E_FAIL;
            }
            HRESULT hr = description.SetValue(u"type", u"cef");
            if (SUCCEEDED(hr)) {
                hr = description.EnsureElement(u"data");
            }
            if (SUCCEEDED(hr)) {
                CString window;
                window.Format(u"%I64d",
                              static_cast<INT64>(reinterpret_cast<std::intptr_t>(dialog->m_hWnd)));
                hr = description.SetValue(u"data\\value", window);
            }
            return hr;
        }
        case SOURCE_KIND_3D_FILE: {
            const HRESULT hr = description.SetValue(u"type", u"3ds");
            return SUCCEEDED(hr) ? description.SetValue(u"data\\filename", text) : hr;
        }
        case SOURCE_KIND_SCENE_REFERENCE:
            return DescribeSceneReference(source, description, text);
        case SOURCE_KIND_GROUP:
            return DescribeGroup(source, description);
        case SOURCE_KIND_BACK_BUFFER:
            return DescribeBackBuffer(source, description, text);
        default:
            return description.SetValue(u"type", u"video");
    }
}

HRESULT CreateGameObject(CVideoSource& source, CJXXMLParser2& description,
                         const CZorvicGameSourceXML_src& target) {
    source.nativeSize = SIZE{0, 0};
    haldor::sources::GameCaptureKeys keys;
    const CString instanceId =
        source.owner != nullptr ? source.owner->m_settings.GameSourceUniqueId() : CString();
    BOOL immersive = FALSE;
    FormatGameSourcePipeName(keys.pipeName, immersive, target.pid, instanceId);
    keys.storeApplication = immersive != FALSE;
    keys.handle = target.handle;
    const SIZE ideal = OwnerOutputSize(source.owner);
    keys.idealWidth = ideal.cx;
    keys.idealHeight = ideal.cy;
    keys.renderfix = source.gameCaptureOptions.renderfix;
    keys.windowFilter = source.gameCaptureOptions.clwndfilter;
    HRESULT hr = haldor::sources::WriteGameKeys(description, source, keys);
    if (SUCCEEDED(hr)) {
        hr = CreateRenderObject(source, description, nullptr);
    }
    if (SUCCEEDED(hr)) {
        source.capturedProcessId = target.pid;
        source.capturedWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(target.hwnd));
    }
    return hr;
}

HRESULT CreateScreenObject(CVideoSource& source, CJXXMLParser2& description, const CString& text) {
    source.nativeSize = SIZE{0, 0};
    const bool windowDc = UsesWindowDcCapture(source) || source.captureMode == 4;
    HRESULT hr = haldor::sources::WriteScreenKeys(description, source, text, windowDc);
    if (SUCCEEDED(hr)) {
        hr = CreateRenderObject(source, description, nullptr);
    }
    if (SUCCEEDED(hr)) {
        INT64 window = 0;
        if (FAILED(haldor::sources::ReadScreenTextWindow(text, window))) {
            window = 0;
        }
        source.capturedWindow = reinterpret_cast<HWND>(static_cast<std::intptr_t>(window));
        // The window's process is asked of the window layer, which does not tell it yet.
        source.capturedProcessId = 0;
    }
    return hr;
}

HRESULT CreatePictureObject(CVideoSource& source, CJXXMLParser2& description, const CString& text) {
    CImageLoader loader;
    if (source.builtInPicture != nullptr) {
        loader.LoadResource(nullptr, source.builtInPicture, CImageLoader::kLoadAlpha);
    } else {
        const int star = text.Find(u'*');
        const CString file = star >= 0 ? text.Left(star) : text;
        loader.LoadFile(file.GetString(), CImageLoader::kLoadAlpha);
    }
    if (loader.GetPixels().empty()) {
        return E_FAIL;
    }
    const int width = static_cast<int>(loader.GetWidth());
    const int height = static_cast<int>(loader.GetHeight());
    source.nativeSize = SIZE{width, height};
    const haldor::sources::SourcePicture picture = haldor::sources::FitPictureForEngine(
        haldor::sources::PictureFromBottomUp(width, height, loader.GetPixels()));
    const HRESULT hr =
        haldor::sources::WritePictureHeader(description, picture.width, picture.height);
    if (FAILED(hr)) {
        return hr;
    }
    return CreateRenderObject(source, description, picture.pixels.data());
}

HRESULT CreatePartialObject(CVideoSource& source, CJXXMLParser2& description) {
    HRESULT hr = description.SetValue(u"params\\partialinit", u"1");
    if (SUCCEEDED(hr)) {
        hr = description.GetXml(source.objectText);
    }
    if (SUCCEEDED(hr)) {
        hr = CreateRenderObject(source, description, nullptr);
    }
    if (SUCCEEDED(hr)) {
        hr = source.renderObject->SetInt(u"init", 0);
    }
    return hr;
}

// Attaches the source's custom audio object; the attach's own result is not checked.
HRESULT AttachCustomAudio(CVideoSource& source) {
    CHaldorDlg* dialog = source.owner;
    if (dialog == nullptr) {
        return S_OK;
    }
    if (dialog->AudioEngineMixesSources()) {
        if (!source.audioObject) {
            const HRESULT hr = GetSystemAudioSource(*dialog, source.audioObject);
            if (FAILED(hr)) {
                return hr;
            }
        }
        source.renderObject->AttachObject(u"audio:custom", 0, SystemAudioRenderEndpoint(source));
        return S_OK;
    }
    source.audioObject.Reset();
    if (dialog->m_audioProxyInput) {
        ComPtr<IUnknown> audio;
        if (SUCCEEDED(
                dialog->m_audioProxyInput->GetSourceCustomAudio(audio.ReleaseAndGetAddressOf()))) {
            source.renderObject->AttachObject(u"audio:custom", 0, audio.Get());
        }
    }
    return S_OK;
}

HRESULT FinishKind(CVideoSource& source, int kind, const CString& text) {
    switch (kind) {
        case SOURCE_KIND_3D_FILE:
            source.renderObject->QueryInterface(
                uuidof<ICefBrowser>(),
                reinterpret_cast<void**>(source.browser.ReleaseAndGetAddressOf()));
            return S_OK;
        case SOURCE_KIND_WEB_PAGE:
            return source.SetUpBrowserSource(text);
        case SOURCE_KIND_MEDIA_FILE:
        case SOURCE_KIND_CAPTURE_DEVICE:
            return BuildSourceMediaGraph(source, kind, text);
        default:
            return S_OK;
    }
}

}  // namespace

HRESULT CVideoSource::CreateEngineObject(int kind, const CString& text,
                                         const CZorvicGameSourceXML_src* target) {
    if (kind == SOURCE_KIND_WORKSPACE) {
        return DescribeWorkspace(*this, text);
    }
    if (kind == SOURCE_KIND_CAPTURE_DEVICE &&
        CategoryListsDevice(CLSID_AudioInputDeviceCategory, text)) {
        audioOnly = 1;
    }
    const int screenMode = kind == SOURCE_KIND_SCREEN
                               ? haldor::sources::StartScreenCaptureMode(
                                     ScrCapMethod, CaptureSystemOf(owner).captureMethods)
                               : 0;

    CJXXMLParser2 description;
    HRESULT hr = haldor::sources::NewEngineDescription(description);
    if (FAILED(hr)) {
        return hr;
    }
    const haldor::sources::AudioRouting routing = AudioRoutingOf(owner, sounddev);
    hr = haldor::sources::WriteAudioKeys(
        description, routing,
        haldor::sources::DescribedAudioLevel(*this, routing.audioEngine, IsVisibleInCurrentScene(),
                                             GetEffectiveVolume()));
    if (SUCCEEDED(hr)) {
        hr = haldor::sources::WriteCommonKeys(
            description, *this, objectId, mipmaps != 0 || type == SOURCE_KIND_GROUP,
            owner != nullptr ? owner->m_hWnd : nullptr, m_eventRegistration.Id());
    }
    if (SUCCEEDED(hr)) {
        hr = WriteKindType(*this, description, kind, text, screenMode);
    }
    if (hr == S_FALSE) {
        return hr;  // a scene reference that names no scene it may show: no object
    }
    if (SUCCEEDED(hr)) {
        hr = haldor::sources::WritePostProcessing(description, *this);
    }
    if (FAILED(hr)) {
        return hr;
    }
    if (kind == SOURCE_KIND_ACTIVEX) {
        return E_NOTIMPL;
    }

    if (kind == SOURCE_KIND_GAME) {
        hr = target != nullptr ? CreateGameObject(*this, description, *target) : E_POINTER;
    } else if (kind == SOURCE_KIND_SCREEN && captureMode != 5) {
        hr = CreateScreenObject(*this, description, text);
    } else if (kind == SOURCE_KIND_PICTURE) {
        hr = CreatePictureObject(*this, description, text);
    } else {
        hr = CreatePartialObject(*this, description);
    }
    if (SUCCEEDED(hr)) {
        hr = AttachCustomAudio(*this);
    }
    if (FAILED(hr)) {
        return hr;
    }
    return FinishKind(*this, kind, text);
}

int CVideoSource::GetEffectiveVolume() const {
    INT entryVolume = 100;
    GetSelectedPlaylistValue(entryVolume);
    // In 64 bits: `volume` comes from files and pages and may be any 32-bit value, and the
    // product would overflow; the entry's volume is at most 100, so the quotient fits.
    return static_cast<int>(INT64{entryVolume} * volume / 100);
}
