// The item's own property names by family, as the item dispatcher (items/item_properties.h)
// hands them on. Each answers HRESULT_FROM_WIN32(ERROR_NOT_FOUND) for a name not its own.
#pragma once

#include <string_view>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CVideoItem;

namespace haldor::items::props {

// The whole names: "config", "remove", "copy", "copy+", "+copy", "NewDialog", "NewAutoDialog",
// "OpenPropertiesDialog", "groupitemlist" (items/item_command_properties.cpp).
HRESULT DispatchItemCommand(CVideoItem& item, std::u16string_view name, CString& value, bool get,
                            UINT origin);
// Identity and structure, after "prop:": type, name, cname, item, viewid, scene, zorder,
// lockmove, id, active, globalsrc, the resolutions, posaspect and the bounds
// (items/item_identity_properties.cpp). `wholeName` is the name as the caller passed it.
HRESULT DispatchItemIdentity(CVideoItem& item, std::u16string_view wholeName,
                             std::u16string_view name, CString& value, bool get, UINT origin);
// Placement and appearance, after "prop:" (items/item_appearance_properties.cpp).
HRESULT DispatchItemAppearance(CVideoItem& item, std::u16string_view name, CString& value,
                               bool get);

// The show and hide of an item with its own transition, when "visible" is set to `visible`
// (items/item_show_hide.cpp). S_OK.
HRESULT ShowOrHideItem(CVideoItem& item, INT visible);
// The item's source comes into sight in the program view's scene: it refreshes when set to, and
// its playback group runs when it ran before or starts when shown. The item has a source.
void StartSourceComingIntoSight(CVideoItem& item);

}  // namespace haldor::items::props
