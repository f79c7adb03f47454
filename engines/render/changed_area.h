// Which part of a scene's canvas a new composition must draw again, when the only changes since
// its last composition are new frames of the sources it shows (a camera, a page, a media file):
// the places where those frames, or scenes showing them, are drawn. Every pixel a draw makes
// depends on its own place alone, so drawing that part again over the last composition gives
// what drawing the whole canvas would.
#pragma once

#include <optional>

#include "engines/render/render_engine_state.h"

namespace haldor::render {

// The part of `scene`'s canvas that may differ from its last composition (empty when nothing it
// shows changed). Null when the whole canvas is drawn again: the scene was never composed at
// its size, something else than a source's frame changed since, it builds on its last canvas,
// shows a picture that changes by itself, post-processes, or draws lines, outlines or shapes
// on a quad (which are not drawn in part).
std::optional<PixelRect> ChangedArea(const EngineState& state, const ObjectData& scene);

// Whether the scene's last composition can be drawn over in part: composed at its size, from
// nothing that changes by itself, cleared each frame and not post-processed.
bool CanDrawInPart(const ObjectData& scene);

// The first id of a comma-separated list of ids.
std::u16string_view FirstId(std::u16string_view list);

}  // namespace haldor::render
