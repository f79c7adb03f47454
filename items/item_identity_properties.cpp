// The item's identity and structure names: its source's kind and text, where it stands in views,
// scenes and its scene's list, its id, whether its source is shared, its sizes and the stored
// bounds.
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "items/item_key_table.h"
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

HRESULT TypeKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    return call.get ? Answer(call.value, IntText(item.source ? item.source->type : 0))
                    : SetSourceKindAndText(item, call.value);
}

// The source's own names, heard through the item's "prop:" names.
HRESULT SourceNameKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    return item.source ? DispatchSourceProperty(*item.source, CString(call.name).GetString(),
                                                call.value, call.get, call.origin)
                       : kIdentityNotFound;
}

HRESULT ItemTextKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    if (call.get) {
        return Answer(call.value, item.source ? item.source->item : CString());
    }
    if (item.source) {
        item.ChangeSource(call.value.GetString(), item.source->type);
    }
    return S_OK;
}

HRESULT ViewIdKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    const CHaldorView* view = item.FindShowingView();
    return Answer(call.value, IntText(view != nullptr ? view->m_number : -1));
}

HRESULT SceneKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    return Answer(call.value, FormatSceneRefText(SceneRefOf(item)));
}

HRESULT ZOrderKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    return AccessZOrder(item, call.value, call.get);
}

HRESULT LockMoveKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    if (call.get) {
        return Answer(call.value, FlagText(item.lockmove));
    }
    item.lockmove = ReadFlag(call.value);
    RefreshShowingSourceLists(item);
    return S_OK;
}

HRESULT IdKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    if (call.get) {
        GuidToString(call.value, item.id);
        return S_OK;
    }
    return SetItemId(item, call.value);
}

// A set is taken and changes nothing: it answers the flag as a get does.
HRESULT ActiveKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    return Answer(call.value, FlagText(item.active));
}

HRESULT GlobalSourceKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    return AccessGlobalSource(item, call.value, call.get);
}

// argument: the size's mode (0 uncropped, 1 cut by the crop in use).
HRESULT SizeKey(CVideoItem& item, const ItemKeyRow& row, ItemKeyCall& call) {
    return AccessSize(item, static_cast<INT>(row.argument), call.value);
}

HRESULT IdealSizeKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    INT width = 0;
    INT height = 0;
    item.GetFitRect(width, height);
    return Answer(call.value, PairText(width, height));
}

HRESULT PosAspectKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    return Answer(call.value, RectText(item.targetContentRect));
}

HRESULT PosBoundsKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    float values[4] = {item.pos_bounds.left, item.pos_bounds.top, item.pos_bounds.right,
                       item.pos_bounds.bottom};
    const HRESULT hr = AccessBounds(values, 4, call.value, call.get);
    if (SUCCEEDED(hr) && !call.get) {
        item.pos_bounds = RectF{values[0], values[1], values[2], values[3]};
    }
    return hr;
}

HRESULT SizeBoundsKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    float values[2] = {item.size_bounds.x, item.size_bounds.y};
    const HRESULT hr = AccessBounds(values, 2, call.value, call.get);
    if (SUCCEEDED(hr) && !call.get) {
        item.size_bounds = PointF{values[0], values[1]};
    }
    return hr;
}

}  // namespace

void AppendItemIdentityRows(std::vector<ItemKeyRow>& rows) {
    constexpr ItemKeyDirections kGet = ItemKeyDirections::kGet;
    constexpr ItemKeyDirections kBoth = ItemKeyDirections::kGetAndSet;
    rows.push_back({u"prop:type", kBoth, TypeKey, 0,
                    u"the source's kind as a number; set KIND or KIND,TEXT makes a new source "
                    u"(an empty text keeps the source's)"});
    rows.push_back({u"prop:name", kBoth, SourceNameKey, 0,
                    u"the source's name as shown; none for an item without a source"});
    rows.push_back({u"prop:cname", kBoth, SourceNameKey, 0,
                    u"the source's custom name; none for an item without a source"});
    rows.push_back({u"prop:item", kBoth, ItemTextKey, 0,
                    u"the source's text (file, device, address); a set makes a new source of the "
                    u"same kind"});
    rows.push_back({u"prop:viewid", kGet, ViewIdKey, 0,
                    u"the number of the view that shows the item, -1 for none"});
    rows.push_back({u"prop:scene", kGet, SceneKey, 0,
                    u"the item's scene: its place in the scene list or its internal id; empty "
                    u"for none"});
    rows.push_back({u"prop:zorder", kBoth, ZOrderKey, 0,
                    u"the item's place in its scene's list from 0; set a place, + or -"});
    rows.push_back({u"prop:lockmove", kBoth, LockMoveKey, 0,
                    u"0 or 1: 1 keeps the item from being moved in the preview"});
    rows.push_back({u"prop:id", kBoth, IdKey, 0,
                    u"the item's id {GUID}; a set fails for an id another item has"});
    rows.push_back({u"prop:active", kBoth, ActiveKey, 0,
                    u"0 or 1: 1 while the item's source runs for a shown scene; a set changes "
                    u"nothing"});
    rows.push_back({u"prop:globalsrc", kBoth, GlobalSourceKey, 0,
                    u"0 or 1: 1 while the source is shared with other items; set 0 gives the "
                    u"item a source of its own"});
    rows.push_back({u"prop:resolution", kGet, SizeKey, 0,
                    u"the source's uncropped picture size WIDTH,HEIGHT; empty while unknown"});
    rows.push_back({u"prop:resolutionaspect", kGet, SizeKey, 1,
                    u"the source's picture size WIDTH,HEIGHT cut by the item's crop; empty while "
                    u"unknown"});
    rows.push_back({u"prop:resolutionideal", kGet, IdealSizeKey, 0,
                    u"WIDTH,HEIGHT: the size in output pixels at which the whole uncropped picture "
                    u"would show"});
    rows.push_back({u"prop:posaspect", kGet, PosAspectKey, 0,
                    u"where the picture lies inside the item's place: LEFT,TOP,RIGHT,BOTTOM as "
                    u"fractions of the output"});
    rows.push_back({u"prop:pos_bounds", kBoth, PosBoundsKey, 0,
                    u"LEFT,TOP,RIGHT,BOTTOM fractions a drag in the preview keeps the item within "
                    u"(when right > left and bottom > top)"});
    rows.push_back(
        {u"prop:size_bounds", kBoth, SizeBoundsKey, 0,
         u"WIDTH,HEIGHT fractions: the largest size a drag in the preview gives the item "
         u"(0: no limit)"});
}

}  // namespace haldor::items::props
