#include "control/automation/dialog_object_ids.h"

#include <iterator>
#include <new>
#include <vector>

#include "app/external_workspace_pending_calls.h"
#include "app/main_dialog.h"
#include "control/automation/duplication_context.h"
#include "control/automation/haldor_video_item.h"
#include "items/video_item.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/number_parse.h"
#include "scenes/haldor_view.h"
#include "outputs/haldor_watermark.h"
#include "scenes/video_dlg.h"

namespace {

// Hands out `object` as it is held: none is S_OK with no object.
HRESULT HandOutHeld(IUnknown* object, IUnknown** pVal) {
    *pVal = object;
    if (object != nullptr) {
        object->AddRef();
    }
    return S_OK;
}

// The view `index` of the dialog; none when the index is outside the views.
CHaldorView* ViewAt(CHaldorDlg& dialog, LONGLONG index) {
    if (index < 0 || static_cast<unsigned long long>(index) >= dialog.m_views.size()) {
        return nullptr;
    }
    return dialog.m_views[static_cast<std::size_t>(index)].get();
}

// Whether a text begins, after blanks and one sign, with a digit: what a "%d" reading needs to
// find a number at all.
bool HasLeadingNumber(const CString& text) {
    const std::u16string& units = text.str();
    std::size_t at = 0;
    while (at < units.size() && (units[at] == u' ' || (units[at] >= u'\t' && units[at] <= u'\r'))) {
        ++at;
    }
    if (at < units.size() && (units[at] == u'+' || units[at] == u'-')) {
        ++at;
    }
    return at < units.size() && units[at] >= u'0' && units[at] <= u'9';
}

// The scene item a "videoitem:" key addresses: "videoitem:{id}" in any scene, or
// "videoitem:<view>:{id}" / "videoitem:<view>:<position>" in the view's current scene.
// E_INVALIDARG when the path is malformed or names nothing.
HRESULT FindItemByPath(CHaldorDlg& dialog, const CString& key, ComPtr<CVideoItem>& item) {
    std::vector<CString> parts;
    for (int start = 0;;) {
        const int colon = key.Find(u':', start);
        parts.push_back(colon < 0 ? key.Mid(start) : key.Mid(start, colon - start));
        if (colon < 0) {
            break;
        }
        start = colon + 1;
    }
    if (parts.size() < 2) {
        return E_INVALIDARG;
    }
    if (parts[1].str().starts_with(u"{")) {
        item = dialog.FindItemByIdString(parts[1].GetString());
        return item ? S_OK : E_INVALIDARG;
    }
    if (parts.size() < 3) {
        return E_INVALIDARG;
    }
    CHaldorView* view = ViewAt(dialog, ParseLong(parts[1].GetString(), 10));
    if (view == nullptr) {
        return E_INVALIDARG;
    }
    ComPtr<CVideoPlaceConfig> scene;
    view->GetScene(scene, false);
    if (!scene) {
        return E_INVALIDARG;
    }
    if (parts[2].str().starts_with(u"{")) {
        scene->FindItemById(item, parts[2].GetString(), false);
        return item ? S_OK : E_INVALIDARG;
    }
    if (!HasLeadingNumber(parts[2])) {
        return E_INVALIDARG;
    }
    const LONG position = ParseLong(parts[2].GetString(), 10);
    if (position < 0 || static_cast<std::size_t>(position) >= scene->items.size()) {
        return E_INVALIDARG;
    }
    item = *std::next(scene->items.begin(), position);
    return S_OK;
}

// A new scene item object over `item`, handed out as IUnknown.
HRESULT WrapItem(CVideoItem* item, IUnknown** pVal) {
    return CreateVideoItemObject(item, IID_IUnknown, reinterpret_cast<void**>(pVal));
}

// A view's workspace or watermark layer, as held.
HRESULT ViewObject(CHaldorDlg& dialog, LONGLONG index, bool watermarkLayer, IUnknown** pVal) {
    CHaldorView* view = ViewAt(dialog, index);
    if (view == nullptr) {
        return E_INVALIDARG;
    }
    CAutoLock renderLock(&dialog.m_renderLock);
    const CVideoDlg& window = *view->m_videoDlg;
    return HandOutHeld(watermarkLayer ? window.m_watermarkLayer.Get() : window.m_workspace.Get(),
                       pVal);
}

bool NamesCopy(const CString& key) {
    return key == u"dupworkspace" || key == u"dupworkspace_wm" ||
           key.str().starts_with(u"dupworkspace:") || key.str().starts_with(u"dupworkspace_wm:") ||
           key.str().starts_with(u"dupscene:") || key.str().starts_with(u"dupvideoitem:") ||
           key.str().starts_with(u"dupvideosource:");
}

HRESULT NewCopy(CHaldorDlg& dialog, const CString& key, IUnknown* automationObject,
                IUnknown** pVal) {
    ComPtr<CDuplicationCtx> context;
    const HRESULT hr = CreateExternalWorkspace(dialog, key, context.GetAddressOf());
    if (FAILED(hr)) {
        return hr;
    }
    context->m_owner = automationObject;
    *pVal = static_cast<IUnknown*>(context.Detach());
    return S_OK;
}

}  // namespace

HRESULT GetDialogObjectById(CHaldorDlg& dialog, const WCHAR* id, IUnknown* automationObject,
                            IUnknown** object) {
    if (id == nullptr || object == nullptr) {
        return E_POINTER;
    }
    const CString given(id);
    CString key = given;
    key.MakeLower();
    const int colon = key.Find(u':');
    // View keys: the number after the first ':', 0 without one.
    const LONG view = colon < 0 ? 0 : ParseLong(key.Mid(colon + 1).GetString(), 10);

    if (key == u"mixerengine") {
        return HandOutHeld(dialog.GetRenderEngine().Get(), object);
    }
    if (key.str().starts_with(u"videoitem:")) {
        ComPtr<CVideoItem> item;
        const HRESULT hr = FindItemByPath(dialog, key, item);
        return FAILED(hr) ? hr : WrapItem(item.Get(), object);
    }
    if (key == u"htmloverlay") {
        CHaldorView* program = ViewAt(dialog, 0);
        CVideoItem* overlay =
            program != nullptr ? program->m_videoDlg->m_htmlOverlayItem.Get() : nullptr;
        return overlay != nullptr ? WrapItem(overlay, object) : E_UNEXPECTED;
    }
    if (key == u"workspace" || key.str().starts_with(u"workspace:")) {
        return ViewObject(dialog, view, false, object);
    }
    if (key == u"workspace_wm" || key.str().starts_with(u"workspace_wm:")) {
        return ViewObject(dialog, view, true, object);
    }
    if (NamesCopy(key)) {
        return NewCopy(dialog, key, automationObject, object);
    }
    // The output's channel keeps the letter case the client wrote.
    const CString channel = colon < 0 ? CString() : given.Mid(colon + 1);
    if (key.str().starts_with(u"streamdrops:")) {
        return dialog.GetOutputStatsObject(channel.GetString(), object);
    }
    if (key.str().starts_with(u"streamhwenc:")) {
        return dialog.GetOutputHwEncoderObject(channel.GetString(), object);
    }
    if (key.str().starts_with(u"streamgraph:")) {
        return dialog.GetOutputGraphObject(channel.GetString(), object);
    }
    if (key.str().starts_with(u"audiosourcegraph")) {
        return HandOutHeld(dialog.m_microphoneGraph.Get(), object);
    }
    if (key == u"newwmfilter") {
        return NewWatermarkFilter(object);
    }
    if (key == u"audioproxy:capture") {
        return HandOutHeld(dialog.m_audioProxyInput.Get(), object);
    }
    if (key == u"audioproxy:render") {
        return HandOutHeld(dialog.m_audioProxyRender.Get(), object);
    }
    return E_INVALIDARG;
}

HRESULT GetProgramWatermarkLayer(CHaldorDlg& dialog, IUnknown** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    return ViewAt(dialog, 0) != nullptr ? ViewObject(dialog, 0, true, object)
                                        : HandOutHeld(nullptr, object);
}

HRESULT NewWatermarkFilter(IUnknown** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    HRESULT result = S_OK;
    ComPtr<CHaldorWatermark> filter(new (std::nothrow) CHaldorWatermark(nullptr, &result));
    if (!filter || FAILED(result)) {
        return E_FAIL;
    }
    *object = static_cast<IBaseFilter*>(filter.Detach());
    return S_OK;
}
