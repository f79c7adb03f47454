#include "htmlui/page_request_device_dialog.h"

#include "app/main_dialog.h"
#include "app/source_device_graph.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/modal_frame.h"
#include "items/item_properties.h"
#include "items/reconnect_source_graph.h"
#include "items/video_item.h"
#include "sources/video_source.h"

HRESULT ShowDeviceDialog(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request) {
    const ComPtr<CVideoItem> item = dialog.m_attachedItems[request.Number1 != 0 ? 1 : 0].GetItem();
    if (!item) {
        return E_UNEXPECTED;
    }
    const ComPtr<IJXMediaGraph> graph =
        item->source ? SourceDeviceGraph(dialog.m_mainDialog, *item->source) : nullptr;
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
