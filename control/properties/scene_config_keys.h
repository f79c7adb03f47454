// The scene configuration keys of the scene group (scene_keys.h gives their place): the whole
// presentation as XML ("sceneconfig"), one scene as XML ("sceneconfig:", "sceneconfign:",
// "sceneconfigstats:"), and the renewal of item ids that collide ("scenevalidate",
// "scenevalidate:"). The handlers run once the group checked the level.
#pragma once

#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

// Read: the presentation as a "configuration" document, in the mode of
// "experimental:presformat", with view 0's scene as the current one. Write: the value loaded as
// a presentation (a document, or a file path with options); what loading gave.
HRESULT WholePresentationKey(CHaldorDlg& dialog, PropertyCall& call);
// "sceneconfig:" + scene and "sceneconfign:" + scene. Read: the scene as a "placement" document
// (E_INVALIDARG for no such scene). Write: the scene, made when missing, takes the value's
// "placement" in place of its items, keeping the running sources and items the new one names
// (ReplaceSceneConfiguration); a value that is not XML leaves the items as they were.
HRESULT SceneConfigurationKey(CHaldorDlg& dialog, PropertyCall& call);
// "sceneconfigstats:" + scene, read only: the scene as "sceneconfig:" reads it, with the render
// counters in its "stats" section.
HRESULT SceneStatisticsKey(CHaldorDlg& dialog, PropertyCall& call);
// "scenevalidate", write only: every item id that an earlier item of any scene holds is renewed.
HRESULT ValidateAllScenesKey(CHaldorDlg& dialog, PropertyCall& call);
// "scenevalidate:" + scene, write only: the scene's item ids (with those of its groups) that
// collide with another scene's or with each other are renewed.
HRESULT ValidateSceneKey(CHaldorDlg& dialog, PropertyCall& call);
