// The item's identity and structure names: its source's kind and text, where it stands in views,
// scenes and its scene's list, its id, whether its source is shared, its sizes and the stored
// bounds.
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "items/item_properties.h"
#include "items/item_property_names.h"
#include "items/item_property_values.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "records/object_id.h"
#include "scenes/haldor_view.h"
#include "scenes/scene_ref.h"
#include "sources/source_properties.h"

namespace haldor::items::props {
namespace {

constexpr HRESULT kIdentityNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
// Another item already carries the id a caller asked for.
constexpr HRESULT kItemIdTaken = HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);

CString PairText(INT first, INT second) {
    CString text;
    text.Format(u"%d,%d", first, second);
    return text;
}

// "kind" or "kind,text": an empty kind is 0, an empty or missing text keeps the source's.
HRESULT SetSourceKindAndText(CVideoItem& item, const CString& value) {
    if (!item.source) {
        return S_OK;
    }
    const std::u16string_view whole(value.GetString());
    const std::size_t comma = whole.find(u',');
    const SourceKind kind = static_cast<SourceKind>(ReadInt(CString(whole.substr(0, comma))));
    CString text =
        comma != std::u16string_view::npos ? CString(whole.substr(comma + 1)) : CString();
    if (text.IsEmpty()) {
        text = item.source->item;
    }
    item.ChangeSource(text.GetString(), kind);
    return S_OK;
}

// Where the item's scene stands in the presentation: its place among the listed scenes, its
// id among the internal ones, or none (a nested scene, or one the presentation does not hold).
SceneRef SceneRefOf(const CVideoItem& item) {
    CHaldorDlg* const owner = item.GetOwner();
    if (owner == nullptr || item.scene == nullptr) {
        return SceneRef();
    }
    INT number = 0;
    for (const ComPtr<CVideoPlaceConfig>& listed : owner->presentation.placements) {
        if (listed.Get() == item.scene) {
            return SceneRef(number);
        }
        ++number;
    }
    for (const auto& [id, internal] : owner->presentation.internalScenes) {
        if (internal.Get() == item.scene) {
            return SceneRef(id);
        }
    }
    return SceneRef();
}

// The list entry of the item in its scene; end() when it is not there.
std::list<ComPtr<CVideoItem>>::iterator FindInScene(CVideoItem& item) {
    std::list<ComPtr<CVideoItem>>& items = item.scene->items;
    for (auto entry = items.begin(); entry != items.end(); ++entry) {
        if (entry->Get() == &item) {
            return entry;
        }
    }
    return items.end();
}

HRESULT AccessZOrder(CVideoItem& item, CString& value, bool get) {
    if (item.scene == nullptr) {
        return S_FALSE;
    }
    std::list<ComPtr<CVideoItem>>& items = item.scene->items;
    const auto entry = FindInScene(item);
    if (entry == items.end()) {
        return S_FALSE;
    }
    const INT position = static_cast<INT>(std::distance(items.begin(), entry));
    if (get) {
        return Answer(value, IntText(position));
    }
    const INT count = static_cast<INT>(items.size());
    INT target = 0;
    if (value == u"+") {
        target = position + 1;
    } else if (value == u"-") {
        target = position - 1;
    } else {
        target = ReadInt(value);
    }
    if (target < 0 || target >= count || target == position) {
        return S_FALSE;
    }
    {
        // The render thread walks the scene's items.
        CAutoLock renderLock(item.GetRenderLock());
        if (value == u"+" || value == u"-") {
            std::swap(*ListNthEntry(items, target), *entry);
        } else {
            ComPtr<CVideoItem> moved = std::move(*entry);
            items.erase(entry);
            items.insert(ListNthEntry(items, target), std::move(moved));
        }
    }
    RefreshShowingSourceLists(item);
    return S_OK;
}

HRESULT SetItemId(CVideoItem& item, const CString& value) {
    GUID id = GUID_NULL;
    const HRESULT hr = IIDFromString(value.GetString(), &id);
    if (FAILED(hr)) {
        return hr;
    }
    // Lookups by id and the pages' subscriptions take the first item they find: two items of
    // one id would make the second unreachable.
    ComPtr<CVideoItem> holder;
    if (CHaldorDlg* const owner = item.GetOwner()) {
        owner->presentation.FindItemByGuid(holder, id, true);
    } else if (item.scene != nullptr) {
        item.scene->FindItemByGuid(holder, id, true);
    }
    if (holder && holder.Get() != &item) {
        return kItemIdTaken;
    }
    item.id = id;
    return S_OK;
}

bool HasSharingKey(const CVideoSource& source) {
    return !GetItemSourceKind(source.type, source.item).IsEmpty();
}

HRESULT AccessGlobalSource(CVideoItem& item, CString& value, bool get) {
    if (!item.source) {
        return get ? Answer(value, FlagText(0)) : S_OK;
    }
    const ComPtr<CVideoSource> old = item.source;
    const bool shared = HasSharingKey(*old) || old->CountActiveItems() > 1;
    if (get) {
        return Answer(value, FlagText(shared ? 1 : 0));
    }
    if (HasSharingKey(*old)) {
        return E_FAIL;
    }
    if (ReadInt(value) != 0 || !shared) {
        return S_OK;
    }
    old->SaveState();
    ComPtr<CVideoSource> own;
    HRESULT hr = CreateVideoSource(own);
    if (FAILED(hr)) {
        return hr;
    }
    own->Assign(*old);
    hr = CoCreateGuid(&own->srcid);
    if (FAILED(hr)) {
        return hr;
    }
    item.SetSource(own.Get());
    own->ApplyVolume();
    own->RestorePlayback();
    old->ApplyVolume();
    return S_OK;
}

HRESULT AccessBounds(float* fields, std::size_t count, CString& value, bool get) {
    if (get) {
        CString text;
        for (std::size_t index = 0; index < count; ++index) {
            text += (index == 0 ? CString() : CString(u",")) + FloatText(fields[index]);
        }
        return Answer(value, text);
    }
    std::vector<float> read;
    if (!ReadFloats(value, count, read)) {
        return E_INVALIDARG;
    }
    std::copy(read.begin(), read.end(), fields);
    return S_OK;
}

HRESULT AccessSize(CVideoItem& item, INT mode, CString& value) {
    INT width = 0;
    INT height = 0;
    return Answer(value,
                  item.GetNativeSize(mode, width, height) ? PairText(width, height) : CString());
}

}  // namespace

HRESULT DispatchItemIdentity(CVideoItem& item, std::u16string_view wholeName,
                             std::u16string_view name, CString& value, bool get, UINT origin) {
    if (name == u"type") {
        return get ? Answer(value, IntText(item.source ? item.source->type : 0))
                   : SetSourceKindAndText(item, value);
    }
    if (name == u"name" || name == u"cname") {
        return item.source ? DispatchSourceProperty(*item.source, CString(wholeName).GetString(),
                                                    value, get, origin)
                           : kIdentityNotFound;
    }
    if (name == u"item") {
        if (get) {
            return Answer(value, item.source ? item.source->item : CString());
        }
        if (item.source) {
            item.ChangeSource(value.GetString(), item.source->type);
        }
        return S_OK;
    }
    if (name == u"viewid") {
        const CHaldorView* view = item.FindShowingView();
        return get ? Answer(value, IntText(view != nullptr ? view->m_number : -1)) : E_INVALIDARG;
    }
    if (name == u"scene") {
        return get ? Answer(value, FormatSceneRefText(SceneRefOf(item))) : E_INVALIDARG;
    }
    if (name == u"zorder") {
        return AccessZOrder(item, value, get);
    }
    if (name == u"lockmove") {
        if (get) {
            return Answer(value, FlagText(item.lockmove));
        }
        item.lockmove = ReadFlag(value);
        RefreshShowingSourceLists(item);
        return S_OK;
    }
    if (name == u"id") {
        if (get) {
            GuidToString(value, item.id);
            return S_OK;
        }
        return SetItemId(item, value);
    }
    if (name == u"active") {
        return Answer(value, FlagText(item.active));
    }
    if (name == u"globalsrc") {
        return AccessGlobalSource(item, value, get);
    }
    if (name == u"resolution" || name == u"resolutionaspect") {
        return get ? AccessSize(item, name == u"resolution" ? 0 : 1, value) : E_INVALIDARG;
    }
    if (name == u"resolutionideal") {
        if (!get) {
            return E_INVALIDARG;
        }
        INT width = 0;
        INT height = 0;
        item.GetFitRect(width, height);
        return Answer(value, PairText(width, height));
    }
    if (name == u"posaspect") {
        return get ? Answer(value, RectText(item.targetContentRect)) : E_INVALIDARG;
    }
    if (name == u"pos_bounds") {
        float values[4] = {item.pos_bounds.left, item.pos_bounds.top, item.pos_bounds.right,
                           item.pos_bounds.bottom};
        const HRESULT hr = AccessBounds(values, 4, value, get);
        if (SUCCEEDED(hr) && !get) {
            item.pos_bounds = RectF{values[0], values[1], values[2], values[3]};
        }
        return hr;
    }
    if (name == u"size_bounds") {
        float values[2] = {item.size_bounds.x, item.size_bounds.y};
        const HRESULT hr = AccessBounds(values, 2, value, get);
        if (SUCCEEDED(hr) && !get) {
            item.size_bounds = PointF{values[0], values[1]};
        }
        return hr;
    }
    return kIdentityNotFound;
}

}  // namespace haldor::items::props
