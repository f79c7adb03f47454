// What items ask of parts of the program that do not exist yet: the panorama navigator, the
// owner's game sources and the clipboard, the source setting appliers. Each does what the
// program holds today, so that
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
// The settings an item reload applies again, in the order it applies them.
void ApplySourceSettingsOnReload(CVideoSource& source);
