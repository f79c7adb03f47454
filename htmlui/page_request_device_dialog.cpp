#include "htmlui/page_request_device_dialog.h"

#include "app/main_dialog.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/modal_frame.h"
#include "items/item_properties.h"
#include "items/reconnect_source_graph.h"
#include "items/video_item.h"
#include "records/object_id.h"
#include "sources/video_source.h"

namespace {

// The graph a source's device dialog runs on: its own, or, for a capture device that shares one
// graph among its sources, that of the main dialog's preloaded sources.
ComPtr<IJXMediaGraph> DeviceGraphOf(CControlHtmlDlg& dialog, CVideoSource& source) {
    if (source.graphObject) {
        return source.graphObject;
    }
    CHaldorDlg* mainDialog = dialog.m_mainDialog;
    if (mainDialog == nullptr || ClassifyDeviceSource(source) != kCaptureDeviceSharingKind) {
        return nullptr;
    }
    CAutoLock hold(&mainDialog->m_sourcesLock);
    const auto found = mainDialog->m_preloadedSources.find(source.BuildObjectId());
    return found != mainDialog->m_preloadedSources.end()
               ? ComPtr<IJXMediaGraph>(found->second.EffectiveGraph())
               : nullptr;
}

}  // namespace

HRESULT ShowDeviceDialog(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request) {
    const ComPtr<CVideoItem> item = dialog.m_attachedItems[request.Number1 != 0 ? 1 : 0].GetItem();
    if (!item) {
        return E_UNEXPECTED;
    }
    const ComPtr<IJXMediaGraph> graph =
        item->source ? DeviceGraphOf(dialog, *item->source) : nullptr;
    if (!graph) {
        return E_NOTIMPL;
    }
    const HRESULT shown = RunInModalFrame(dialog, [&] {
        return ReconnectSourceGraph(graph.Get(), request.Text1, dialog.m_hWnd, request.Number2);
    });
    CString empty;
    return AccessItemProperty(item.Get(),
                              shown == VFW_E_CANNOT_CONNECT ? u"reconnect" : u"noreconnect", empty,
                              false, 255);
}
