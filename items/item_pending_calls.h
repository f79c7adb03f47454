// What items ask of parts of the program that do not exist yet: the overlay and mask pages, the
// panorama navigator, the owner's game sources and the clipboard, the source
// setting appliers and the item property road. Each does what the program holds today, so that
// each caller keeps its one call and only this file changes as those parts come.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"
#include "records/source_place.h"

class CHaldorDlg;
class CVideoItem;
class CVideoPlaceConfig;
class CVideoSource;

// The item's panorama view, file overlay and mask page.
void UpdateItemPanorama(CVideoItem& item);
void CreateItemFileOverlay(CVideoItem& item);
void UpdateItemMask(CVideoItem& item);

// ---- The owner ----
void SelectForegroundGameSource(CHaldorDlg& owner);
// Pastes the items of the clipboard into `scene` at (x, y): E_FAIL, because the application shell
// registers no item clipboard format yet (and items are not made from configuration text yet).
HRESULT CreateItemsFromClipboard(CHaldorDlg& owner, CVideoPlaceConfig& scene, INT x, INT y,
                                 INT flags);

// ---- The source ----
// Browser-like sources take their render size from their items.
void ApplyBrowserSize(CVideoSource& source);
// The settings an item reload applies again, in the order it applies them.
void ApplySourceSettingsOnReload(CVideoSource& source);
// Sets the source's "refresh" property, which reloads it for the items that use it: the
// reload's result.
HRESULT RefreshSource(CVideoSource& source);

// ---- The item property road ----
// Reads (`get` true) or writes an item property by name, at the caller's trust level: the entry
// every reader and writer of item properties outside the item's own code goes through. The
// source's names and most of the item's come with the property dispatchers; what exists today:
// "prop:visible" (get and set: "1" or "0"), "prop:id" (get: the braced id), "remove" (set: the
// item leaves every scene of its owner's presentation) and "refresh" (set: the item's source
// reloads). E_UNEXPECTED without an item; E_INVALIDARG for the other access of these names;
// HRESULT_FROM_WIN32(ERROR_NOT_FOUND) for a name nobody knows. `level` is for the dispatchers'
// per-name levels; the names known today are not checked against it yet.
HRESULT AccessItemProperty(CVideoItem* item, const WCHAR* name, CString& value, bool get,
                           UINT level);
// The names whose write re-creates or re-reads the item's source: "refresh" and a fixed set of
// "prop:" names, compared whole and with case. A caller that keeps the item's attach counter
// raised lowers it around such a write, so the new source starts as for a newly attached item.
bool IsRefreshPropertyName(const WCHAR* name);
// Echoes a written property to the item's plug-in page. Plug-in pages of items do not exist yet:
// nothing is echoed, S_OK.
HRESULT UpdateLocalProperty(CVideoItem* item, const WCHAR* name, const WCHAR* value);
