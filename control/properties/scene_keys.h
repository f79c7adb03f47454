// The scene group of the property chain: every key beginning "scene" (or "preset", which the
// dispatcher reads as "scene"). Which scene each view shows, the scene count and limit, names,
// ids, thumbnails and snapshots, the presets of a scene, a scene's own transition, the grouping
// queries, and the scene configuration keys (scene_config_keys.h). A key of the group that
// matches none of its keys answers E_NOTIMPL.
#pragma once

#include <span>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsSceneKey(PropertyKey key);
// Its keys, as its dispatch serves them and the key listing shows them.
std::span<const KeyRow> SceneKeyRows();
// Levels are checked before anything else, except that "scenename:" and the scene
// configuration keys read their scene reference first: a reference that does not parse, or (for
// "scenename:") names no scene, is answered before the level.
HRESULT DispatchSceneKeys(CHaldorDlg& dialog, PropertyCall& call);
