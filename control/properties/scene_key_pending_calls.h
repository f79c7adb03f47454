// The least of the scene key group: the keys that read and switch a view's current scene, so
// that automation clients and their tests can switch scenes. The owner of the scene keys builds
// the whole group (scene counts, names, thumbnails, presets, the scene limit and the rest) and
// replaces this file; until then every other key of the group answers E_NOTIMPL.
#pragma once

#include <span>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

// "scene", "scene:<view>", "scenen:<view>" at level 20 or more: a read gives the view's current
// scene reference text; a write parses the value as a scene reference and switches the view to
// it through its scene panel with the call's transition token ("scenen:" cuts without the
// transition). E_INVALIDARG for a view that does not exist or a value that names no scene,
// E_ACCESSDENIED below level 20, E_NOTIMPL for the group's other keys.
HRESULT DispatchPendingSceneKeys(CHaldorDlg& dialog, PropertyCall& call);
// Those keys, as the dispatch serves them and the key listing shows them.
std::span<const KeyRow> SceneKeyRows();
