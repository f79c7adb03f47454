#include "control/automation/dialog_object_ids.h"

#include <iterator>
#include <new>
#include <vector>

#include "app/main_dialog.h"
#include "control/automation/duplication_context.h"
#include "control/automation/external_workspace.h"
#include "control/automation/haldor_video_item.h"
#include "control/automation/view_item_paths.h"
#include "items/video_item.h"
#include "outputs/haldor_watermark.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/number_parse.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

namespace {

using haldor::automation::FindItemByPath;
using haldor::automation::ViewAt;

// Hands out `object` as it is held: none is S_OK with no object.
HRESULT HandOutHeld(IUnknown* object, IUnknown** pVal) {
    *pVal = object;
    if (object != nullptr) {
        object->AddRef();
    }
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
