// Objects whose pictures are captured rather than drawn: "game" objects (game_capture.h) and
// "screen", "screenw8", "screenw10" objects (screen_capture.h). All of it runs under the engine
// mutex.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engines/render/render_engine_state.h"

namespace haldor::render {

bool IsCaptureSource(ObjectType type);

// A captured picture's size is one the engine can compose: 1 to kMaxPictureSide each way.
bool UsableCaptureSize(std::int64_t width, std::int64_t height);

// The object's `data filename`: a game's pipe, or a screen object's `screen` description.
std::u16string DataFilename(ObjectData& object);

// The object's picture in composition `frame`, captured at its first use in that frame; null
// when there is none.
const Picture* CapturedPicture(ObjectData& object, std::uint64_t frame);

// "NativeSize": the game's frame size, the captured region or the window's size; none while
// unknown.
std::optional<SIZE> CapturedNativeSize(ObjectData& object);

}  // namespace haldor::render
