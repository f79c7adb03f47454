// "screen", "screenw8" and "screenw10" objects: their `data filename` is a `screen` description
// (left, top, width, height, hwnd). A non-zero hwnd captures that window's surface; otherwise
// the region of the platform's synthetic desktop is captured, the primary monitor when the
// region is empty. Simulated: the desktop and the windows are the platform's (desktop_picture.h,
// window_surface.h), captured at each composition.
#pragma once

#include <optional>
#include <string_view>

#include "engines/render/object_events.h"
#include "engines/render/render_engine_state.h"
#include "platform/gdi/gdi_objects.h"

namespace haldor::render {

struct ScreenSource {
    HWND window = nullptr;  // null: the desktop region
    RECT area{};            // screen coordinates, not empty
};

// What a `screen` description captures; none for a text that does not load, a root that is
// not `screen`, or a region beyond kMaxPictureSide or the coordinate range.
std::optional<ScreenSource> ReadScreenSource(std::u16string_view text);

// Under the engine mutex: captures the object's picture into `object.composed`, counted in
// "stats\frames"; false when there is none (a bad description, a window that is gone or has
// shown nothing).
bool TakeScreenFrame(ObjectData& object);
// Under the engine mutex: the region's size, or the size of the window's surface.
std::optional<SIZE> ScreenNativeSize(ObjectData& object);
// Under the engine mutex, for a new object: when its size is known it is ready, and the notice
// of that is returned for posting after unlocking.
std::optional<ObjectNotice> ScreenReadyNotice(ObjectData& object);

}  // namespace haldor::render
