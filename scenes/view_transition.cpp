#include "scenes/view_transition.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "common/xml/xml_parser2.h"
#include "engines/render/reference_clock.h"
#include "items/color_matrix.h"
#include "items/item_geometry.h"
#include "items/unit_random.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "platform/gdi/bitmap_layout.h"
#include "platform/text/bstr.h"
#include "platform/text/number_parse.h"
#include "scenes/haldor_view.h"
#include "scenes/item_transition_effect.h"
#include "scenes/scene_config.h"
#include "scenes/video_dlg.h"
#include "scenes/video_thread.h"
#include "scenes/view_switch_steps.h"
#include "sources/video_sync.h"

namespace {

constexpr const WCHAR* kStingerPrefix = u"stinger:";
constexpr const WCHAR* kLumaPrefix = u"luma:";

// The overlay's first part: black, then the old picture (the scene or picture element follows).
constexpr const WCHAR* kSceneOverlayHead =
    u"<object id=\"obj-transition-%u\" type=\"scene\">\r\n"
    u"\t<bitmapinfoheader biWidth=\"%d\" biHeight=\"%d\" biCompression=\"0\" biBitCount=\"0\" "
    u"/>\r\n"
    u"\t<object type=\"fillrect\" pos=\"9\" color=\"4278190080\">\r\n"
    u"\t\t<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" />\r\n"
    u"\t</object>\r\n";

// The transition object over an old scene: the scene's items object drawn over black.
CString SceneOverlayXml(UINT view, INT width, INT height, const CVideoPlaceConfig& scene) {
    CString head;
    head.Format(kSceneOverlayHead, view, width, height);
    CString tail;
    tail.Format(u"\t<object id=\"%s\" />\r\n</object>", scene.GetObjectsEngineId().GetString());
    return head + tail;
}

// The transition object over a still picture, made as its own bitmap object first.
CString PictureOverlayXml(UINT view, INT width, INT height, const CString& pictureGuid) {
    CString head;
    head.Format(kSceneOverlayHead, view, width, height);
    CString tail;
    tail.Format(
        u"\t<object id=\"obj-transition-pic-%s\" pos=\"9\" color=\"4294967295\">\r\n"
        u"\t\t<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" />\r\n"
        u"\t</object>\r\n"
        u"</object>",
        pictureGuid.GetString());
    return head + tail;
}

HRESULT CreateTransitionPictureObject(IRenderEngine& engine, const BYTE* picture, CString& guidText,
                                      ComPtr<IRenderObject>& object) {
    GUID guid{};
    HRESULT hr = CoCreateGuid(&guid);
    if (FAILED(hr)) {
        return hr;
    }
    GuidToString(guidText, guid);
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(picture);
    CString xml;
    // Top-down whatever the header says: a height given negative must not become "--N".
    xml.Format(
        u"<object id=\"obj-transition-pic-%s\" type=\"bitmap\">\r\n"
        u"\t<bitmapinfoheader biWidth=\"%d\" biHeight=\"-%d\" biBitCount=\"%u\" "
        u"biCompression=\"%u\" biSizeImage=\"%u\" />\r\n"
        u"</object>",
        guidText.GetString(), header->biWidth, std::abs(header->biHeight),
        static_cast<UINT>(header->biBitCount), header->biCompression, header->biSizeImage);
    return engine.CreateObject(xml, picture + header->biSize, object.ReleaseAndGetAddressOf());
}

// The value of a texture-rectangle property when it lies in (0, 1].
bool ReadUnitValue(IRenderObject& object, const WCHAR* path, float& value) {
    BSTR text = nullptr;
    bool found = false;
    if (SUCCEEDED(object.GetTextProperty(path, &text)) && text != nullptr) {
        const double read = ParseDouble(std::u16string_view(text));
        if (read > 0 && read <= 1) {
            value = static_cast<float>(read);
            found = true;
        }
    }
    SysFreeString(text);
    return found;
}

// Gives the overlay object `text` a pixel shader with its registers and, when given, the object
// whose picture the shader reads besides the one below it.
HRESULT AddOverlayShader(CString& text, const WCHAR* shader, const CString& registers,
                         const WCHAR* addonObject) {
    CJXXMLParser2 overlay;
    HRESULT hr = overlay.LoadXml(text);
    if (SUCCEEDED(hr)) {
        hr = overlay.SetValues({{u"pixshader\\text", shader}, {u"pixshader\\regs", registers}});
    }
    if (SUCCEEDED(hr) && addonObject != nullptr) {
        hr = overlay.SetValue(u"addonobj", addonObject);
    }
    CString xml;
    if (SUCCEEDED(hr)) {
        hr = overlay.GetXml(xml);
    }
    if (SUCCEEDED(hr)) {
        text = xml;
    }
    return hr;
}

// Rewinds the clip and lays it over the whole output, its shape kept by growing the smaller
// side, centred.
void PlaceMediaItem(CVideoItem& item, INT outputWidth, INT outputHeight) {
    CVideoSource& media = *item.source;
    if (media.HasPlaybackSync()) {
        media.syncGroup->PauseAll();
        media.syncGroup->Seek(0);
        media.syncGroup->PutComplete(1000);
    }
    INT nativeWidth = 0;
    INT nativeHeight = 0;
    item.GetNativeSize(0, nativeWidth, nativeHeight);
    RectF place{0, 0, 1, 1};
    if (nativeWidth > 0 && nativeHeight > 0) {
        float width = 1;
        float height = 1;
        FitAspectGrow(static_cast<float>(nativeWidth), static_cast<float>(nativeHeight),
                      static_cast<float>(outputWidth), static_cast<float>(outputHeight), width,
                      height);
        const float left = (1 - width) / 2;
        const float top = (1 - height) / 2;
        place = RectF{left, top, left + width, top + height};
    }
    item.GetPosRect() = place;
    item.UpdateRender();
}

// An item that plays the transition's fade: visible, switched on for this side, with a time and
// an effect of the transition list.
bool TakesPartInFade(const CVideoItem& item, INT side, const CJXEffectTransitionList& effects) {
    return item.visible != 0 && side != 0 && HasItemTransition(item, effects);
}

}  // namespace

CViewTransition::CViewTransition(CHaldorView* view, CHaldorDlg* owner)
    : m_view(view), m_owner(owner) {}

CViewTransition::~CViewTransition() = default;

HRESULT CViewTransition::SetTransition(const WCHAR* id) {
    if (id == nullptr) {
        return E_FAIL;
    }
    if (m_id == id) {
        return m_idResult;
    }
    const CString newId(id);
    const CJXEffectTransitionList& effects = m_owner->m_transitionsList;
    const bool effect = effects.entries.find(newId) != effects.entries.end();
    const bool stinger = !effect && newId.Find(kStingerPrefix) == 0;
    const bool luma = !effect && newId.Find(kLumaPrefix) == 0;
    // A clip is loaded before the render lock is taken, since its source starts; what the render
    // thread reads then changes in one step under the lock. The clip let go of goes after it.
    TransitionMedia media;
    HRESULT result = effect ? S_OK : E_INVALIDARG;
    if (stinger || luma) {
        const int prefixLength = static_cast<int>(
            std::char_traits<WCHAR>::length(stinger ? kStingerPrefix : kLumaPrefix));
        result = LoadMedia(newId.Mid(prefixLength), media);
    }
    CAutoLock lock(&m_owner->m_renderLock);
    m_id = newId;
    m_idResult = result;
    std::swap(m_mediaItem, media.item);
    if (effect) {
        m_kind = kTransitionShader;
        return m_idResult;
    }
    m_effectShader.Reset();
    if (FAILED(m_idResult) || (!stinger && !luma)) {
        m_kind = kTransitionNone;
        return m_idResult;
    }
    m_endPoint = media.endPoint;
    // A luma wipe runs through the whole clip.
    m_cutPoint = luma ? media.endPoint : media.cutPoint;
    m_kind = luma ? kTransitionLuma : kTransitionStinger;
    return m_idResult;
}

HRESULT CViewTransition::SelectEffectShader() {
    m_effectShader.Reset();
    const CJXEffectTransitionList& effects = m_owner->m_transitionsList;
    const auto found = effects.entries.find(m_id);
    if (found == effects.entries.end() || !found->second.engine_object) {
        return E_FAIL;
    }
    return found->second.engine_object.As(&m_effectShader);
}

HRESULT CViewTransition::Prepare(CVideoPlaceConfig* oldScene, const BYTE* picture) {
    if (m_sceneLoadPending != 0) {
        CompleteSceneLoad();
    }
    CAutoLock lock(&m_owner->m_renderLock);
    m_startTime = 0;
    m_duration = static_cast<LONGLONG>(m_timeMs) * kReferenceTimePerMillisecond;
    m_started = 0;
    const UINT view = static_cast<UINT>(m_view->m_number);
    const INT width = static_cast<INT>(m_owner->OutputWidth());
    const INT height = static_cast<INT>(m_owner->OutputHeight());
    const ComPtr<IRenderEngine> engine = m_owner->GetRenderEngine();
    ComPtr<IRenderObject> pictureObject;
    ComPtr<IRenderObject> transitionObject;
    CString xml;
    if (oldScene != nullptr) {
        xml = SceneOverlayXml(view, width, height, *oldScene);
    } else if (picture != nullptr) {
        CString guidText;
        const HRESULT hr =
            engine ? CreateTransitionPictureObject(*engine, picture, guidText, pictureObject)
                   : E_UNEXPECTED;
        if (FAILED(hr)) {
            return hr;
        }
        xml = PictureOverlayXml(view, width, height, guidText);
    } else {
        xml.Format(
            u"<object id=\"obj-transition-%u\" type=\"backbuffer\">\r\n"
            u"\t<bitmapinfoheader />\r\n"
            u"\t<data value=\"workspace-%u\" />\r\n"
            u"</object>",
            view, view);
    }
    // Without the object there is no overlay, and Begin finishes at once.
    if (engine) {
        engine->CreateObject(xml, nullptr, transitionObject.ReleaseAndGetAddressOf());
    }
    if (transitionObject) {
        ReadUnitValue(*transitionObject, u"fu", m_registers[2]);
        ReadUnitValue(*transitionObject, u"fv", m_registers[6]);
    }
    if (m_mediaItem) {
        PlaceMediaItem(*m_mediaItem, width, height);
    }
    m_pictureObject = std::move(pictureObject);
    m_transitionObject = std::move(transitionObject);
    m_oldScene.Assign(oldScene, 0);
    if (m_transitionObject) {
        SetupEffectObject(0);
    } else {
        m_objectText.Empty();
    }
    return S_OK;
}

HRESULT CViewTransition::Begin(const WCHAR* callerToken, LONGLONG delay) {
    if (!m_callerToken.IsEmpty()) {
        PostTransitionDone(m_callerToken);
    }
    m_callerToken = callerToken != nullptr ? CString(callerToken) : CString();
    if (m_objectText.IsEmpty()) {
        return Finish();
    }
    CVideoDlg* window = m_view->m_videoDlg.get();
    CVideoPlaceConfig* shown = window != nullptr ? window->m_shownScene.Get() : nullptr;
    CVideoPlaceConfig* old = m_oldScene.Get();
    const CJXEffectTransitionList& effects = m_owner->m_transitionsList;
    std::vector<ComPtr<CVideoItem>> outItems;
    std::vector<ComPtr<CVideoItem>> inItems;
    LONGLONG longestOut = 0;
    if (old != nullptr && old != shown) {
        for (const ComPtr<CVideoItem>& item : old->items) {
            if (TakesPartInFade(*item, item->trscexit, effects)) {
                outItems.push_back(item);
                longestOut = std::max<LONGLONG>(longestOut, item->transitiontime);
            }
        }
    }
    if (shown != nullptr) {
        for (const ComPtr<CVideoItem>& item : shown->items) {
            if (TakesPartInFade(*item, item->trscenter, effects)) {
                inItems.push_back(item);
            }
        }
    }
    LONGLONG now = 0;
    {
        CAutoLock lock(&m_owner->m_renderLock);
        const ComPtr<IReferenceClock> clock = m_owner->m_videoThread->m_clock;
        if (clock) {
            clock->GetTime(&now);
            now = std::max<LONGLONG>(now, 1);
            m_startTime = longestOut * kReferenceTimePerMillisecond + now + delay;
            // Items fade against the clip's whole length when media carry the transition.
            const LONGLONG length = m_mediaItem ? m_endPoint : m_duration;
            for (const ComPtr<CVideoItem>& item : outItems) {
                item->StartFade(1, -1,
                                m_startTime - item->transitiontime * kReferenceTimePerMillisecond,
                                m_startTime + length);
                item->PushRenderObject();
                m_owner->AddAnimatedItem(item.Get());
            }
            for (const ComPtr<CVideoItem>& item : inItems) {
                item->StartFade(0, 1, m_startTime + length, 0);
                item->PushRenderObject();
                m_owner->AddAnimatedItem(item.Get());
            }
            if (old != nullptr && m_transitionObject) {
                m_transitionObject->SetTextProperty(
                    u"objects", SceneOverlayXml(static_cast<UINT>(m_view->m_number),
                                                static_cast<INT>(m_owner->OutputWidth()),
                                                static_cast<INT>(m_owner->OutputHeight()), *old));
            }
            if (m_mediaItem) {
                if (m_mediaItem->source->HasPlaybackSync()) {
                    m_mediaItem->source->syncGroup->RunAll();
                }
            }
        } else {
            m_pictureObject.Reset();
            m_transitionObject.Reset();
        }
        SetupEffectObject(now);
        if (window != nullptr) {
            window->UpdateObjects();
        }
        m_endPosted = 0;
    }
    return S_OK;
}

HRESULT CViewTransition::SetupEffectObject(LONGLONG time) {
    m_objectText.Format(
        u"<object name=\"transition\" id=\"obj-transition-%u\" pos=\"9\" "
        u"color=\"4294967295\" minfilter=\"1\" magfilter=\"1\">\r\n"
        u"\t<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" />\r\n"
        u"</object>",
        static_cast<UINT>(m_view->m_number));
    if (m_startTime <= 0 || time < m_startTime) {
        return S_OK;
    }
    if (m_effectShader) {
        CString shaderText;
        shaderText.Format(u"{pixshader-transition-%s}", m_id.GetString());
        return AddOverlayShader(m_objectText, shaderText, FormatRegisters(), nullptr);
    }
    if (!m_mediaItem || !m_mediaItem->source) {
        return S_OK;
    }
    CVideoSource& media = *m_mediaItem->source;
    if (m_kind == kTransitionLuma) {
        // The clip's luminance, read through its texture rectangle, masks the old picture.
        float rect[4] = {};
        if (!media.renderObject || ReadEngineFxValue(rect, media.renderObject.Get()) != S_OK) {
            return E_FAIL;
        }
        CString registers;
        registers.Format(u"0,%.10f,%.10f,%.10f,%.10f", rect[0], rect[1], rect[2], rect[3]);
        return AddOverlayShader(m_objectText, u"{shader_maskedgebitmap_inv}", registers,
                                media.objectId.GetString());
    }
    if (m_kind == kTransitionStinger) {
        m_objectText += m_mediaItem->GetRenderText();
    }
    return S_OK;
}

HRESULT CViewTransition::Finish() {
    if (m_sceneLoadPending != 0) {
        CompleteSceneLoad();
    }
    // The program view's old scene lets go of the media it no longer shows.
    const ComPtr<CVideoPlaceConfig> oldScene(m_oldScene.Get());
    if (m_view->m_number == 0 && oldScene && oldScene.Get() != m_view->ShownScene()) {
        oldScene->PausePlayback();
    }
    bool wasShown = false;
    {
        CAutoLock lock(&m_owner->m_renderLock);
        wasShown = !m_objectText.IsEmpty();
        m_pictureObject.Reset();
        m_transitionObject.Reset();
        m_objectText.Empty();
        m_startTime = 0;
        m_endPosted = 0;
        m_oldScene.Assign(nullptr, 0);
        if (CVideoDlg* window = m_view->m_videoDlg.get()) {
            window->UpdateObjects();
        }
    }
    if (m_mediaItem && m_mediaItem->source && m_mediaItem->source->HasPlaybackSync() && wasShown) {
        m_mediaItem->source->syncGroup->PauseAll();
    }
    if (!m_callerToken.IsEmpty()) {
        const CString token = m_callerToken;
        m_callerToken.Empty();
        PostTransitionDone(token);
    }
    return S_OK;
}

HRESULT CViewTransition::CompleteSceneLoad() {
    m_sceneLoadPending = 0;
    const ComPtr<CVideoPlaceConfig> scene(m_view->ShownScene());
    if (!scene) {
        return S_OK;
    }
    // Only the program view refreshes sources and restarts playlists on a scene load.
    const bool programView = m_view->m_number == 0;
    if (programView) {
        ReloadSourcesOnSceneLoad(*scene, true);
    }
    CallSceneLoadFunctions(*scene);
    for (const ComPtr<CVideoItem>& item : scene->items) {
        if (item->source) {
            item->source->ApplyVolume();
        }
    }
    if (programView) {
        scene->ApplyPlaybackOnLoad();
    }
    return S_OK;
}

CString CViewTransition::FormatRegisters() const {
    const float* r = m_registers;
    CString text;
    text.Format(u"0,%.9e,%.9e,%.9e,%.9e|1,%.9e,%.9e,%.9e,%.9e", r[0], r[1], r[2], r[3], r[4], r[5],
                r[6], r[7]);
    return text;
}

void CViewTransition::PostTransitionDone(const CString& token) const {
    CString argument;
    argument.Format(u"view:%u,tr:%s", static_cast<UINT>(m_view->m_number), token.GetString());
    m_owner->m_appEventQueue.PostAppOnEvent(u"OnTransitionDone", argument, nullptr);
}

HRESULT CHaldorDlg::SetTransitionForAllViews(const CString& id) {
    for (const std::unique_ptr<CHaldorView>& view : m_views) {
        if (view->m_active != 0 && view->m_transition) {
            view->m_transition->Finish();
        }
    }
    // Only view 0 runs transitions; without it nothing can turn the id down.
    HRESULT hr = S_OK;
    if (!m_views.empty() && m_views[0]->m_transition) {
        hr = m_views[0]->m_transition->SetTransition(id);
    }
    m_settings.m_currentTransition = SUCCEEDED(hr) ? id : CString();
    UpdateTransitionMenu();
    return hr;
}

void CHaldorDlg::OnViewTransitionDone(WPARAM viewNumber) {
    if (viewNumber >= m_views.size()) {
        return;
    }
    CHaldorView& view = *m_views[viewNumber];
    if (view.m_active == 0 || !view.m_transition) {
        return;
    }
    {
        CAutoLock lock(&m_renderLock);
        if (view.m_transition->m_endPosted == 0) {
            return;
        }
    }
    view.m_transition->Finish();
}
