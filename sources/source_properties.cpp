// The entry operations of the source property road and the change announcement; the names are
// the rows of the source's key table (sources/source_key_table.h).
#include "sources/source_properties.h"

#include <string_view>
#include <vector>

#include "items/item_prop_change_event.h"
#include "items/video_item.h"
#include "sources/source_key_table.h"
#include "sources/source_presentation.h"
#include "sources/video_source.h"

HRESULT SetSourceProperty(CVideoSource& source, const WCHAR* name, const WCHAR* value,
                          UINT origin) {
    CString copy(value != nullptr ? value : u"");
    return AccessSourcePropertyNotify(source, name, copy, false, origin);
}

HRESULT AccessSourcePropertyNotify(CVideoSource& source, const WCHAR* name, CString& value,
                                   bool get, UINT origin) {
    // A "refresh" may take the last item's reference to the source away during the call.
    const ComPtr<CVideoSource> held(&source);
    const bool notify = !get && source.AnyItemHasHandlers();
    CString oldValue;
    if (notify &&
        FAILED(DispatchSourceProperty(source, name, oldValue, true, kSourcePropChangeReadLevel))) {
        oldValue.Empty();
    }
    const HRESULT hr = DispatchSourceProperty(source, name, value, get, origin);
    if (SUCCEEDED(hr) && notify) {
        CString newValue;
        if (FAILED(
                DispatchSourceProperty(source, name, newValue, true, kSourcePropChangeReadLevel))) {
            newValue.Empty();
        }
        // The pages a script runs in may change the source's items; the walk holds its own.
        std::vector<ComPtr<CVideoItem>> listening;
        for (CVideoItem* item : source.items) {
            if (item->HasHandlers(u"")) {
                listening.emplace_back(item);
            }
        }
        for (const ComPtr<CVideoItem>& item : listening) {
            RunItemPropChangeEvent(*item, name, oldValue, newValue);
        }
    }
    return hr;
}

HRESULT DispatchSourceProperty(CVideoSource& source, const WCHAR* name, CString& value, bool get,
                               UINT origin) {
    if (name == nullptr) {
        return kSourcePropertyNotFound;
    }
    const std::u16string_view whole(name);
    const haldor::sources::props::SourceKeyRow* row =
        haldor::sources::props::FindSourceKeyRow(whole);
    if (row == nullptr) {
        // The slide show's own names are its plug-in's: a whole name no row has is asked of it.
        return whole.starts_with(u"prop:") ? kSourcePropertyNotFound
                                           : AskPresentationHost(source, name, value, get, origin);
    }
    if (row->applies != nullptr) {
        const HRESULT applies = row->applies(source);
        if (applies != S_OK) {
            return applies;
        }
    }
    if (row->directions ==
        (get ? haldor::sources::props::kSetOnly : haldor::sources::props::kGetOnly)) {
        return row->refusal;
    }
    haldor::sources::props::SourceKeyCall call{whole, value, get, origin};
    return row->handle(source, *row, call);
}
