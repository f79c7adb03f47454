// Making group items from items of a scene, and the checks the host's scene keys ask before a
// group change: whether a list of item ids can be grouped, added to a group, or taken out of one.
#pragma once

#include "platform/base/hresult.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

class CVideoItem;
class CVideoPlaceConfig;
struct ItemAddRequest;

// Whether the items of `list` (comma-separated item ids of `scene`) form a new group (with
// `addToExisting` 0) or can join the one group item the list names (1): S_OK when they can and
// the list names at least one item besides that group, else E_INVALIDARG.
HRESULT CanGroupItems(CVideoPlaceConfig* scene, const WCHAR* list, INT addToExisting);

// Whether the items of `list` can leave the group item the list names (every item of it with
// `all`): the answer of CVideoPlaceConfig::ResolveGroupItemList.
HRESULT CanUngroupItems(CVideoPlaceConfig* scene, const WCHAR* list, INT all);

// With `addToExisting` 0: a new "Group" item in `scene` that takes the items of `list`; it
// enters the scene's list just above the highest of them, unless the request's list position
// says where (a list index it goes after, when 0 or more); an empty list makes an empty group.
// With 1: the items join the group item the list names. The items keep their look and their
// stacking order. The group is handed out in `group` (may be null). E_FAIL for a scene that
// takes no new items; the failure of the checks above (an empty list is no failure for a new
// group) or of making the group item.
HRESULT CreateGroupItem(CVideoPlaceConfig* scene, const ItemAddRequest& request, const WCHAR* list,
                        INT addToExisting, ComPtr<CVideoItem>* group);
