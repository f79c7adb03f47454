// Advertisement placement: one picture or media file laid over the output of every active view,
// drawn by each view's watermark layer. The item belongs to no listed scene; the first view's
// private scene holds it, and every active view counts one reference to it while it shows.
#include "app/main_dialog.h"
#include "common/xml/xml_parser2.h"
#include "control/commands/command_families.h"
#include "items/video_item.h"
#include "platform/text/number_parse.h"
#include "scenes/video_dlg.h"

namespace advertisement_commands {

// The window's advertisement becomes `item` (none: no advertisement) under the render lock,
// which the layer is drawn under; the old one comes back, to be let go outside the lock, since
// an item that goes lets its source go.
ComPtr<CVideoItem> ReplaceAdvertisement(CVideoDlg& window, ComPtr<CVideoItem> item) {
    CAutoLock lock(window.GetRenderLock());
    std::swap(window.m_advertisementItem, item);
    return item;
}

template <class Action>
void ForEachActiveWindow(CHaldorDlg& dialog, Action action) {
    for (INT index = 0; index < static_cast<INT>(dialog.m_views.size()); ++index) {
        if (CHaldorView* view = dialog.ActiveView(index)) {
            action(*view->m_videoDlg);
        }
    }
}

// The placement's rectangle must lie inside the output and hold some of it; a NaN fails every
// test.
bool IsPlacementInside(const RectF& rect) {
    return 0 <= rect.left && rect.left < rect.right && rect.right <= 1 && 0 <= rect.top &&
           rect.top < rect.bottom && rect.bottom <= 1;
}

HRESULT PlaceAdvertisement(CVideoItem& item, const RectF& rect) {
    CAutoLock lock(item.GetRenderLock());
    item.GetPosRect() = rect;
    return item.UpdateRender();
}

}  // namespace advertisement_commands

HRESULT CHaldorDlg::StartAds(const WCHAR* placement) {
    using namespace advertisement_commands;
    CVideoDlg* firstWindow = m_views.empty() ? nullptr : m_views[0]->m_videoDlg.get();
    const ComPtr<CVideoItem> previous =
        firstWindow != nullptr ? firstWindow->m_advertisementItem : nullptr;
    ForEachActiveWindow(*this, [](CVideoDlg& window) { ReplaceAdvertisement(window, nullptr); });

    CJXXMLParser2 document;
    HRESULT hr = document.LoadXml(placement);
    if (FAILED(hr)) {
        return hr;
    }
    const CString file = document.GetValueString(u"file", u"");
    const RectF rect{ParseFloat(document.GetValueString(u"left", u"").str()),
                     ParseFloat(document.GetValueString(u"top", u"").str()),
                     ParseFloat(document.GetValueString(u"right", u"").str()),
                     ParseFloat(document.GetValueString(u"bottom", u"").str())};
    if (file.IsEmpty() || !IsPlacementInside(rect)) {
        return E_INVALIDARG;
    }

    ComPtr<CVideoItem> item;
    if (previous && previous->source && previous->source->item == file) {
        // The same file keeps its item and its loaded source; it only moves.
        item = previous;
        hr = PlaceAdvertisement(*item, rect);
    } else {
        if (firstWindow == nullptr) {
            return E_UNEXPECTED;
        }
        hr = CreateVideoItem(item);
        if (FAILED(hr)) {
            return hr;
        }
        item->SetSceneConfig(firstWindow->m_privateScene.Get());
        item->SetHiddenHold(0);
        item->lockmove = 1;
        item->GetPosRect() = rect;
        hr = item->SetSourceAndReload(file.GetString(), SOURCE_KIND_MEDIA_FILE);
    }
    if (FAILED(hr)) {
        return hr;
    }
    ForEachActiveWindow(*this, [&item](CVideoDlg& window) { ReplaceAdvertisement(window, item); });
    return S_OK;
}

HRESULT RunAdvertisementCommand(CommandCall& call) {
    using namespace advertisement_commands;
    CHaldorDlg& dialog = call.dialog;
    if (call.name == u"stopads") {
        ForEachActiveWindow(dialog, [](CVideoDlg& window) {
            ReplaceAdvertisement(window, nullptr);
            window.UpdateWatermark();
        });
        return S_OK;
    }
    const HRESULT hr = dialog.StartAds(call.hasArgument ? call.argument.GetString() : nullptr);
    // A refused placement took the old advertisement away: the layers show that too.
    ForEachActiveWindow(dialog, [](CVideoDlg& window) {
        window.UpdateWatermark();
        window.UpdateViewport();
        window.RebuildWorkspace();
    });
    return hr;
}
