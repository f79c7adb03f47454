// The scenes a dialog's page keeps active ("SceneActivate"), by the token each was given.
#pragma once

#include <map>

#include "htmlui/video_place_config_activator_ref.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"
#include "scenes/scene_config.h"

struct PageSceneActivations {
    std::map<CString, ComPtr<CVideoPlaceConfigActivatorRef>> byToken;
};
