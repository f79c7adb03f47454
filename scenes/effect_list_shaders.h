// The effect lists' pixel shaders as render engine objects. Items and transitions refer to them
// as "{pixshader-<list>-<id>}", <list> being the list's element name ("transition", "edgeeffect"
// or "effect").
#pragma once

#include "engines/render/render_engine.h"
#include "platform/base/hresult.h"
#include "records/effect_lists.h"

// Builds one "pixshader" object per effect of the list, in id order, from the effect's pixel
// shader, releasing the object the effect held first. An effect whose object the engine refuses
// is left without one and the others still get theirs. E_POINTER without an engine, else S_OK.
HRESULT RegisterWithEngine(CJXEffectTransitionList& list, IRenderEngine* engine);
