// Making new items of a scene: from one source text of any kind, from pasted item configurations
// or lists of files and addresses, from a running game, and from a screen region or window. Every
// path ends in CreateItemFromSpec, which makes the item and its source, shares a source already
// shown, registers a shared device, places the item, activates it, inserts it into the scene's
// list and announces it. Also the scene operations that clear, search and remove items. UI
// thread only.
#pragma once

#include <functional>
#include <optional>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"
#include "records/item_packed_texts.h"
#include "records/source_place.h"

struct HWND__;
using HWND = HWND__*;
class CVideoItem;
class CVideoPlaceConfig;
class CVideoPlacementXML;
class CZorvicGameSourceXML_src;

// How a new item enters its scene.
struct ItemAddRequest {
    ItemAddRequest() = default;
    // A request for `reason` with every other field at its default.
    explicit ItemAddRequest(const WCHAR* reason) : reason(reason != nullptr ? reason : u"") {}

    // Why the item is made ("drag_drop", "html_popup"); handed back with the item-added notice.
    CString reason;
    // The id the item must carry; none: it keeps the id made for it.
    std::optional<GUID> id;
    // The item's first box, fractions of the canvas; none: the scene's default place.
    std::optional<RectF> position;
    // Where the item enters the scene's list, counted from the end: v from 0 to the item count
    // puts it at index count - v; any other value puts it at the end.
    INT listPosition = -1;
    // Becomes the new source's newly-added flag (a page source shows its configuration once).
    INT userAdded = 0;
    // The item's box is fitted to the picture's aspect once its size is known.
    INT fit = 0;
    // The item may take an existing source whose id its new source carries.
    INT share = 0;
    // A configuration's item goes to the requested or default place instead of its own.
    INT replace = 0;
    // For a caller below full trust: whether it may show the file of this machine that a new
    // item's source names (one the user chose for it, say). Empty lets every file in. A file it
    // refuses makes no item (E_ACCESSDENIED) and is never opened.
    std::function<bool(const CString& file)> mayShowFile;
};

// What a user's add asks for (drops, pop-ups, files of a list): user added, fitted, not shared.
ItemAddRequest InteractiveAddRequest(const WCHAR* reason);

// The kind that stands for an item configuration in XML in place of a source kind.
inline constexpr SourceKind kItemConfigurationKind = 0;

// Makes an item showing `text` of `kind` (kItemConfigurationKind: `text` is an item element),
// named `displayName` (the text when none) made unique across the scenes, and inserts it into
// `scene`: shared where a device or shared source is shown already, placed, activated when the
// scene is shown, and announced. E_FAIL for a scene that takes no new items or a configuration
// that does not load; E_POINTER without text; E_INVALIDARG for a requested id some item has;
// E_ACCESSDENIED for a file the request's gate refuses; the failure of making or activating the
// item (nothing is inserted then). `item` (may be null)
// receives the new item.
HRESULT CreateItemFromSpec(CVideoPlaceConfig* scene, const ItemAddRequest& request,
                           const WCHAR* text, const WCHAR* displayName, SourceKind kind,
                           ComPtr<CVideoItem>* item);

// The most items one configuration text makes: every new item is checked against every item of
// the presentation (names, ids, shared sources), so a pasted text of many items would cost the
// square of its size.
inline constexpr INT kMaxItemsPerConfig = 256;

// Pasted or scripted items: XML text holds "item" elements, each made as an item (the first
// taking `firstId`); other text is a list of files and addresses, one a line, of which the
// existing files and the addresses are added. At most kMaxItemsPerConfig items are tried. The
// result of the last item tried; E_FAIL when none was tried or for a scene that takes no new
// items. `mayShowFile` gates the files as ItemAddRequest::mayShowFile does (a file it refuses
// is passed over, never looked for).
HRESULT CreateItemsFromConfig(CVideoPlaceConfig* scene, const WCHAR* text, const WCHAR* reason,
                              const GUID* firstId, INT share,
                              const std::function<bool(const CString&)>& mayShowFile = {});

// A game source for the running `process`, described by `options` (an element whose
// attributes "imagename", "desc", "replace", "skypeprofile", "searchrelated",
// "relatedparent" and "gsrenderfix" refine it; may be null). S_OK without an item while game
// sources are off.
HRESULT CreateItemFromProcess(CVideoPlaceConfig* scene, const ItemAddRequest& request,
                              const CZorvicGameSourceXML_src& process, INT trackActive,
                              const WCHAR* options, ComPtr<CVideoItem>* item);

// A screen source for the screen source text `text`, named as the screen source describes it.
HRESULT ScreenItemDefault(CVideoPlaceConfig* scene, const ItemAddRequest& request,
                          const WCHAR* text, ComPtr<CVideoItem>* item);
// A screen source for `rect` of the desktop `desktop`, following `window` (may be none) or its
// client area.
HRESULT ScreenItemFromWindow(CVideoPlaceConfig* scene, const ItemAddRequest& request, HWND window,
                             const RECT& rect, BOOL clientArea, const WCHAR* desktop,
                             ComPtr<CVideoItem>* item);

// Each item of `scene`, in list order, stops, is bound to the presentation's default scene and
// leaves the list.
void ClearSceneItems(CVideoPlaceConfig* scene);
// Every listed, internal and nested scene of `presentation` is cleared and let go.
void ClearPlacementConfigs(CVideoPlacementXML& presentation);
// Whether `scene` lists `item`, or with `searchGroups` a group item of it does (one level down).
bool SceneContainsItem(const CVideoPlaceConfig* scene, const CVideoItem* item, bool searchGroups);
// Detaches `item` from `scene`; the views that show the scene rebuild their sources lists and
// the owner its source graphs.
void SceneRemoveItem(CVideoPlaceConfig* scene, CVideoItem* item);
