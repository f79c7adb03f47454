// The item's whole-name commands: its record as XML, leaving every scene, duplicates for the
// clipboard, the HTML dialog and settings page for the item, and the list of its group.
#include <string_view>
#include <vector>

#include "app/dialog_ui_event.h"
#include "app/main_dialog.h"
#include "common/xml/serialize_node.h"
#include "items/item_key_table.h"
#include "items/item_property_names.h"
#include "items/video_item.h"
#include "platform/ui/keyboard_input.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "sources/source_properties.h"

namespace haldor::items::props {
namespace {

// The item written as one "item" element of a new document, as the paste command reads it back.
HRESULT ItemElementXml(CVideoItem& item, CString& xml) {
    CXMLSerializeNode root(false, 0);
    const HRESULT hr = root.NewDocument();
    if (FAILED(hr)) {
        return hr;
    }
    CXMLSerializeNode element = root.GetChild(u"item", NODE_ELEMENT, false);
    if (!element.node) {
        return E_FAIL;
    }
    element.ExchangeObject(item);
    xml = root.GetDocumentXml();
    return S_OK;
}

// A duplicate of the item with the values it shows now, written as "config" writes the item.
// The duplicate never joins a scene and is not handed to the presentation: its source shares
// the nested scene of a group, and letting go of it must leave that scene registered.
HRESULT DuplicateItemXml(CVideoItem& item, CString& xml) {
    ComPtr<CVideoItem> copy;
    HRESULT hr = CreateVideoItem(copy);
    if (FAILED(hr)) {
        return hr;
    }
    copy->owner = item.GetOwner();
    static_cast<CVideoItemPlace&>(*copy) = static_cast<const CVideoItemPlace&>(item);
    if (item.source && copy->source) {
        static_cast<CVideoSourcePlace&>(*copy->source).Assign(*item.source);
    }
    const RectF position = item.GetPosRect().Get();
    copy->pos_left = position.left;
    copy->pos_top = position.top;
    copy->pos_right = position.right;
    copy->pos_bottom = position.bottom;
    const RectF crop = item.GetCrop().Get();
    copy->crop_left = crop.left;
    copy->crop_top = crop.top;
    copy->crop_right = crop.right;
    copy->crop_bottom = crop.bottom;
    copy->visible = item.GetVisible();
    copy->alpha = item.GetAlpha();
    copy->cc_brightness = item.GetBrightness();
    copy->cc_contrast = item.GetContrast();
    copy->cc_hue = item.GetHue();
    copy->cc_saturation = item.GetSaturation();
    copy->rotate_x = item.GetRotateX();
    copy->rotate_y = item.GetRotateY();
    if (item.source && copy->source) {
        copy->source->nestedScene = item.source->nestedScene;
    }
    hr = ItemElementXml(*copy, xml);
    if (copy->source) {
        copy->source->nestedScene.Reset();
    }
    return hr;
}

HRESULT CopyItem(CVideoItem& item, std::u16string_view name, CString& value, bool get) {
    CString xml;
    const HRESULT hr = DuplicateItemXml(item, xml);
    if (FAILED(hr)) {
        return hr;
    }
    if (get) {
        return Answer(value, xml);
    }
    CHaldorDlg* const owner = item.GetOwner();
    if (owner == nullptr) {
        return E_UNEXPECTED;
    }
    CString text = xml;
    if (name == u"copy+") {
        text = owner->GetClipboardTextDefault() + xml;
    } else if (name == u"+copy") {
        text = xml + owner->GetClipboardTextDefault();
    }
    owner->CopyTextToClipboardDefault(text.GetString());
    return S_OK;
}

// The dialog runs at no more than the level of whoever asked for it: a page must not open a
// page of its choosing with more powers than its own.
HRESULT QueueItemDialog(CVideoItem& item, bool automatic, const CString& page, UINT origin) {
    CHaldorDlg* const owner = item.GetOwner();
    if (owner == nullptr) {
        return E_UNEXPECTED;
    }
    CHaldorDlgUIEvent* event = nullptr;
    const HRESULT hr = CHaldorDlgUIEvent::Create(&event);
    if (FAILED(hr)) {
        return hr;
    }
    event->Code = CHaldorDlgUIEvent::kOpenHtmlDialog;
    event->m_value = automatic ? 1 : 0;
    event->m_text1 = page;
    event->m_item = &item;
    const CHaldorView* view = item.FindShowingView();
    event->m_number = view != nullptr ? static_cast<UINT>(view->m_number) : 0;
    event->m_trustLevel = origin;
    event->m_owner = owner;
    owner->m_uiEvents.PostUIEvent(event);
    event->Release();
    return S_OK;
}

HRESULT OpenPropertiesDialog(CVideoItem& item, UINT origin) {
    if (item.scene == nullptr) {
        return E_FAIL;
    }
    CHaldorView* const view = item.FindShowingView();
    if (view == nullptr || !view->m_videoDlg) {
        return S_OK;
    }
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    view->m_videoDlg->ShowSourceSettings(&item, 0, cursor.x, cursor.y, origin);
    return S_OK;
}

HRESULT ReadGroupItemList(CVideoItem& item, CString& value, UINT origin) {
    CHaldorDlg* const owner = item.GetOwner();
    if (owner == nullptr || item.scene == nullptr) {
        return S_OK;
    }
    CVideoItem* group = nullptr;
    owner->presentation.ForEachScene([&](CVideoPlaceConfig* scene) {
        for (const ComPtr<CVideoItem>& candidate : scene->items) {
            if (group == nullptr && candidate->GetGroupScene() == item.scene) {
                group = candidate.Get();
            }
        }
    });
    if (group == nullptr || !group->source) {
        return S_OK;
    }
    return AccessSourcePropertyNotify(*group->source, u"itemlist", value, true, origin);
}

HRESULT ConfigKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    return ItemElementXml(item, call.value);
}

HRESULT RemoveKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall&) {
    CHaldorDlg* const owner = item.GetOwner();
    return owner != nullptr ? owner->presentation.RemoveItemFromAllScenes(&item) : E_UNEXPECTED;
}

HRESULT CopyKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    return CopyItem(item, call.name, call.value, call.get);
}

// argument 1: the automatic dialog.
HRESULT DialogKey(CVideoItem& item, const ItemKeyRow& row, ItemKeyCall& call) {
    return QueueItemDialog(item, row.argument == 1, call.value, call.origin);
}

HRESULT PropertiesDialogKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    return OpenPropertiesDialog(item, call.origin);
}

HRESULT GroupItemListKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    return ReadGroupItemList(item, call.value, call.origin);
}

}  // namespace

void AppendItemCommandRows(std::vector<ItemKeyRow>& rows) {
    rows.push_back({u"config", ItemKeyDirections::kGet, ConfigKey, 0,
                    u"the item as one XML \"item\" element, as paste reads it back"});
    rows.push_back({u"remove", ItemKeyDirections::kSet, RemoveKey, 0,
                    u"any value: takes the item out of every scene"});
    rows.push_back({u"copy", ItemKeyDirections::kGetAndSet, CopyKey, 0,
                    u"get: a duplicate of the item as XML; set (any value): that XML to the "
                    u"clipboard"});
    rows.push_back({u"copy+", ItemKeyDirections::kGetAndSet, CopyKey, 0,
                    u"as copy, the set appending the duplicate to the clipboard's text"});
    rows.push_back({u"+copy", ItemKeyDirections::kGetAndSet, CopyKey, 0,
                    u"as copy, the set putting the duplicate before the clipboard's text"});
    rows.push_back({u"NewDialog", ItemKeyDirections::kSet, DialogKey, 0,
                    u"a page address: opens it as the item's dialog, at the caller's level"});
    rows.push_back({u"NewAutoDialog", ItemKeyDirections::kSet, DialogKey, 1,
                    u"a page address: opens it as the item's automatic dialog, at the caller's "
                    u"level"});
    rows.push_back({u"OpenPropertiesDialog", ItemKeyDirections::kSet, PropertiesDialogKey, 0,
                    u"any value: opens the item's settings in the view that shows it"});
    rows.push_back({u"groupitemlist", ItemKeyDirections::kGet, GroupItemListKey, 0,
                    u"the item list of the group whose scene holds the item; empty outside a "
                    u"group"});
}

}  // namespace haldor::items::props
