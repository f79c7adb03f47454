#include "items/item_properties.h"

#include <array>
#include <iterator>
#include <string_view>

#include "common/util/text_helpers.h"
#include "items/item_key_table.h"
#include "items/item_prop_change_event.h"
#include "items/video_item.h"
#include "sources/source_properties.h"

namespace {

using haldor::items::props::FindItemKeyRow;
using haldor::items::props::ItemKeyCall;
using haldor::items::props::ItemKeyDirections;
using haldor::items::props::ItemKeyRow;

constexpr HRESULT kItemPropertyNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

void AnnounceItemPropertyChange(CVideoItem& item, const WCHAR* name, const CString& oldValue) {
    CString newValue;
    DispatchItemProperty(&item, name, newValue, true, kItemPropChangeReadLevel);
    RunItemPropChangeEvent(item, name, oldValue, newValue);
}

}  // namespace

HRESULT AccessItemProperty(CVideoItem* item, const WCHAR* name, CString& value, bool get,
                           UINT origin) {
    if (item == nullptr) {
        return E_UNEXPECTED;
    }
    // "remove" may take the scene's reference away while the call still works with the item.
    const ComPtr<CVideoItem> held(item);
    item->RunPendingLoad();
    if (item->source) {
        const HRESULT hr = AccessSourcePropertyNotify(*item->source, name, value, get, origin);
        if (hr != kItemPropertyNotFound) {
            return hr;
        }
    }
    return AccessItemPropertyNotify(item, name, value, get, origin);
}

HRESULT SetItemProperty(CVideoItem* item, const WCHAR* name, const WCHAR* value, UINT origin) {
    CString copy(value != nullptr ? value : u"");
    return AccessItemProperty(item, name, copy, false, origin);
}

HRESULT AccessItemPropertyNotify(CVideoItem* item, const WCHAR* name, CString& value, bool get,
                                 UINT origin) {
    if (item == nullptr) {
        return E_UNEXPECTED;
    }
    const ComPtr<CVideoItem> held(item);
    const bool notify = !get && item->HasHandlers(u"") != FALSE;
    CString oldValue;
    if (notify) {
        DispatchItemProperty(item, name, oldValue, true, kItemPropChangeReadLevel);
    }
    const HRESULT hr = DispatchItemProperty(item, name, value, get, origin);
    if (SUCCEEDED(hr) && notify) {
        AnnounceItemPropertyChange(*item, name, oldValue);
    }
    return hr;
}

HRESULT DispatchItemProperty(CVideoItem* item, const WCHAR* name, CString& value, bool get,
                             UINT origin) {
    if (item == nullptr) {
        return E_UNEXPECTED;
    }
    if (name == nullptr) {
        return kItemPropertyNotFound;
    }
    const ItemKeyRow* row = FindItemKeyRow(name);
    if (row == nullptr) {
        return kItemPropertyNotFound;
    }
    if (row->directions == (get ? ItemKeyDirections::kSet : ItemKeyDirections::kGet)) {
        return E_INVALIDARG;
    }
    ItemKeyCall call{name, value, get, origin};
    return row->handle(*item, *row, call);
}

bool IsRefreshPropertyName(const WCHAR* name) {
    static constexpr std::array<std::u16string_view, 11> kNames{
        u"refresh",
        u"prop:item",
        u"prop:itemaudio",
        u"prop:sounddev",
        u"prop:key_smartcamenable",
        u"prop:StreamDelay",
        u"prop:LiveClockSync",
        u"prop:BrowserTransparent",
        u"prop:Browser60fps",
        u"prop:ScrCapMethod",
        u"prop:SwfWrapper",
    };
    if (name == nullptr) {
        return false;
    }
    const std::u16string_view text(name);
    for (const std::u16string_view known : kNames) {
        if (text == known) {
            return true;
        }
    }
    return false;
}

std::list<ComPtr<CVideoItem>>::iterator ListNthEntry(std::list<ComPtr<CVideoItem>>& items,
                                                     INT position) {
    if (position < 0 || static_cast<std::size_t>(position) >= items.size()) {
        return items.end();
    }
    return std::next(items.begin(), position);
}

ItemPropChangeGuard::ItemPropChangeGuard(CVideoItem* item, const WCHAR* name) {
    if (item == nullptr || name == nullptr || item->HasHandlers(u"") == FALSE) {
        return;
    }
    m_item = item;
    m_name = name;
    DispatchItemProperty(item, name, m_oldValue, true, kItemPropChangeReadLevel);
}

ItemPropChangeGuard::~ItemPropChangeGuard() {
    if (m_item) {
        AnnounceItemPropertyChange(*m_item, m_name.GetString(), m_oldValue);
    }
}
