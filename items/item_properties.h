// The item property road: every reader and writer of a scene item's settings outside the item's
// own code names a property, hands a text value, a get flag and its trust level (origin). The
// item's source hears each name first; only names it does not know (ERROR_NOT_FOUND) reach the
// item's own names. A set made while a page listens to the item's events is announced as
// "itempropchange" with the old and the new value, read at origin 20.
//
// Names: the command and structure names "config", "remove", "copy", "copy+", "+copy",
// "NewDialog", "NewAutoDialog", "OpenPropertiesDialog" and "groupitemlist" are compared whole;
// every other item name carries the prefix "prop:" and is compared after it. Comparisons are
// exact and case-sensitive, and the item's own names are the rows of one table
// (items/item_key_table.h), which also lists them. Results: S_OK, S_FALSE for "already so",
// E_INVALIDARG for a malformed value or the wrong direction, HRESULT_FROM_WIN32(ERROR_NOT_FOUND)
// for a name nobody knows.
//
// UI thread only.
#pragma once

#include <list>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

class CVideoItem;

// The level of the reads that build the change announcement.
inline constexpr UINT kItemPropChangeReadLevel = 20;

// The entry: runs a pending load of the item first, offers the name to the source, then to the
// item. E_UNEXPECTED without an item.
HRESULT AccessItemProperty(CVideoItem* item, const WCHAR* name, CString& value, bool get,
                           UINT origin);
// A set through AccessItemProperty that leaves the caller's text as it was.
HRESULT SetItemProperty(CVideoItem* item, const WCHAR* name, const WCHAR* value, UINT origin);
// The item's own names with the change announcement.
HRESULT AccessItemPropertyNotify(CVideoItem* item, const WCHAR* name, CString& value, bool get,
                                 UINT origin);
// The item's own names, without announcement.
HRESULT DispatchItemProperty(CVideoItem* item, const WCHAR* name, CString& value, bool get,
                             UINT origin);

// The names whose write re-creates or re-reads the item's source: "refresh" and a fixed set of
// "prop:" names, compared whole and with case. A caller that keeps the item's attach counter
// raised lowers it around such a write, so the new source starts as for a newly attached item.
bool IsRefreshPropertyName(const WCHAR* name);

// The entry at `position` of a scene's item list; end() beyond the list. The list keeps no
// cached position of its own, so nothing has to be dropped first.
std::list<ComPtr<CVideoItem>>::iterator ListNthEntry(std::list<ComPtr<CVideoItem>>& items,
                                                     INT position);

// Announces the change of one property around an interactive edit (a drag in the preview): made
// before the first change, it keeps the old value when a page listens to the item; destroyed
// after the last, it announces old and new. Inactive (nothing kept, nothing announced) without
// listeners.
class ItemPropChangeGuard {
public:
    ItemPropChangeGuard(CVideoItem* item, const WCHAR* name);
    ~ItemPropChangeGuard();
    ItemPropChangeGuard(const ItemPropChangeGuard&) = delete;
    ItemPropChangeGuard& operator=(const ItemPropChangeGuard&) = delete;

private:
    ComPtr<CVideoItem> m_item;  // none while inactive
    CString m_name;
    CString m_oldValue;
};
