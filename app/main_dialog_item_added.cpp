// Message 1034: a plug-in's companion options asked to show the configuration of an item that
// was just added. The item gets a connection channel of its own, through which its Flash movie
// and the automation clients that configure it talk.
#include "app/main_dialog.h"
#include "control/automation/haldor_proxy.h"
#include "items/item_event_ids.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "special/item_scripting.h"

namespace {

// "Haldor_<instance>_<new GUID>"; empty when no GUID could be made.
CString NewConnectionChannel(UINT instanceNumber) {
    GUID guid{};
    if (FAILED(UuidCreate(&guid))) {
        return CString();
    }
    CString channel;
    channel.Format(u"Haldor_%d_%s", static_cast<int>(instanceNumber), UuidToStringW(guid).c_str());
    return channel;
}

// The automation clients configure the item while it is the current one.
void AskClientsToConfigure(CHaldorProxy& proxy, CVideoItem& item, const CString& channel) {
    proxy.SetCurrentVideoItem(&item);
    BSTR text = SysAllocString(item.source ? item.source->item.GetString() : u"");
    BSTR connection = SysAllocString(channel.GetString());
    proxy.Fire_OnFlashConfig(text, connection);
    SysFreeString(text);
    SysFreeString(connection);
    proxy.SetCurrentVideoItem(nullptr);
}

}  // namespace

void CHaldorDlg::OnItemAddedMessage(WPARAM itemId) {
    const ComPtr<CVideoItem> item = FindItemByEventId(static_cast<ItemEventId>(itemId));
    if (!item || !IsItemOnActiveView(item.Get())) {
        return;
    }
    const CString channel = NewConnectionChannel(InstanceNumber());
    if (item->source) {
        CString call;
        call.Format(
            u"<invoke name=\"SetConnectionChannel\" returntype=\"xml\"><arguments><string>%s"
            u"</string></arguments></invoke>",
            channel.GetString());
        CallFlashFunction(*item->source, call);
    }
    if (CHaldorProxy* clients = m_appEventQueue.RegisteredAutomationObject()) {
        AskClientsToConfigure(*clients, *item, channel);
    }
}
