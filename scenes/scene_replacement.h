// Replacing a scene's items with those a "placement" document describes, while the program runs:
// a page edits a scene as XML, and the sources and items the new description still names go on
// running (a camera is not restarted for a new position). And renewing item ids that collide.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "scenes/scene_ref.h"

class CHaldorDlg;
class CVideoPlacementXML;
class CVideoPlaceConfig;

// The scene `ref` names (made when missing, as a create lookup makes it) takes the items
// `placementXml` describes. A new source whose id, or for a device whose kind and description
// (ignoring case), matches a source in use is dropped for that source, which takes the new
// settings (and is refreshed after the render lock when they changed what it builds); a new
// item that does not run changes places with a running item of the same source, so the running
// item stays with the new placement. The item changes happen under the render lock; source
// refreshes and the announcements of a new scene id come after it. Then the scene is announced,
// the panels and source graphs refreshed and the views that show it load it again, cutting
// (with playback when `sceneChange` is 1). A text that is not XML changes no item but still
// does that last part. The lookup's failure; E_OUTOFMEMORY; else S_OK.
HRESULT ReplaceSceneConfiguration(CHaldorDlg& dialog, const SceneRef& ref,
                                  const CString& placementXml, INT sceneChange);

// Every item whose id an earlier item holds, in the walk over the listed, internal and nested
// scenes, takes a new id. The GUID generator's failure, else S_OK.
HRESULT RenewDuplicateItemIds(CVideoPlacementXML& presentation);
// The items of `scene`, and after each group item those of its nested scene (one level), take a
// new id where another scene's item, or an earlier item of the walk, holds theirs.
HRESULT RenewCollidingItemIds(CVideoPlacementXML& presentation, CVideoPlaceConfig& scene);
