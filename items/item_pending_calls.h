// What items ask of parts of the program that do not exist yet: the panorama navigator, the
// owner's game sources and the clipboard, the source setting appliers, the source's property
// names. Each does what the program holds today, so that
// each caller keeps its one call and only this file changes as those parts come.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "records/source_place.h"

class CHaldorDlg;
class CVideoItem;
class CVideoPlaceConfig;
class CVideoSource;

// The item's panorama view.
void UpdateItemPanorama(CVideoItem& item);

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

// ---- The source's property names ----
// The source's notifying dispatcher: the source hears an item property name before the item
// does. What sources answer today: "refresh" (set: the source reloads for its items) and
// "itemlist" (get: the ids of the items that show it); HRESULT_FROM_WIN32(ERROR_NOT_FOUND), so
// that the item's own names answer, for everything else. `origin` is the caller's trust level.
HRESULT AccessSourcePropertyNotify(CVideoSource& source, const WCHAR* name, CString& value,
                                   bool get, UINT origin);
// The source's names without notification ("prop:name", "prop:cname"): none yet
// (HRESULT_FROM_WIN32(ERROR_NOT_FOUND)).
HRESULT DispatchSourceProperty(CVideoSource& source, const WCHAR* name, CString& value, bool get,
                               UINT origin);
