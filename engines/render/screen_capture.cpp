#include "engines/render/screen_capture.h"

#include <limits>

#include "common/xml/xml_dom.h"
#include "engines/render/render_capture_objects.h"
#include "engines/render/render_description.h"
#include "platform/text/number_parse.h"
#include "platform/ui/desktop_picture.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_surface.h"

namespace haldor::render {
namespace {

RECT PrimaryMonitor() {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcMonitor;
}

// The source's picture: the window's surface, or the desktop region. False, with `out` emptied,
// when there is none.
bool Capture(const ScreenSource& source, Picture& out) {
    int width = 0;
    int height = 0;
    if (source.window != nullptr) {
        if (!CopyWindowSurface(source.window, &width, &height, &out.pixels) ||
            !UsableCaptureSize(width, height)) {
            out = Picture{};
            return false;
        }
    } else {
        if (!haldor::ui::GrabScreen(source.area, &out.pixels)) {
            out = Picture{};
            return false;
        }
        width = source.area.right - source.area.left;
        height = source.area.bottom - source.area.top;
    }
    out.width = width;
    out.height = height;
    // Surfaces are premultiplied, but nothing stops a window from presenting more colour than
    // alpha; blending such pixels would overflow.
    for (int y = 0; y < height; ++y) {
        ClampPremultipliedRow(out.Row(y), width);
    }
    return true;
}

}  // namespace

std::optional<ScreenSource> ReadScreenSource(std::u16string_view text) {
    haldor::xml::Document document;
    if (text.empty() || FAILED(document.LoadXml(text))) {
        return std::nullopt;
    }
    const haldor::xml::Node root = document.DocumentElement();
    if (root.Name().str() != u"screen") {
        return std::nullopt;
    }
    ScreenSource source;
    source.window = reinterpret_cast<HWND>(
        static_cast<UINT_PTR>(ParseUInt64(AttributeText(root, u"hwnd"), 10)));
    const std::int64_t left = ParseLong(AttributeText(root, u"left"), 10);
    const std::int64_t top = ParseLong(AttributeText(root, u"top"), 10);
    const std::int64_t width = ParseLong(AttributeText(root, u"width"), 10);
    const std::int64_t height = ParseLong(AttributeText(root, u"height"), 10);
    constexpr std::int64_t kLargest = std::numeric_limits<LONG>::max();
    if (width <= 0 || height <= 0) {
        source.area = PrimaryMonitor();
    } else if (left + width <= kLargest && top + height <= kLargest) {
        source.area = RECT{static_cast<LONG>(left), static_cast<LONG>(top),
                           static_cast<LONG>(left + width), static_cast<LONG>(top + height)};
    }
    if (!UsableCaptureSize(std::int64_t{source.area.right} - source.area.left,
                           std::int64_t{source.area.bottom} - source.area.top)) {
        return std::nullopt;
    }
    return source;
}

bool TakeScreenFrame(ObjectData& object) {
    const std::optional<ScreenSource> source = ReadScreenSource(DataFilename(object));
    object.hasComposed = source && Capture(*source, object.composed);
    if (!object.hasComposed) {
        return false;
    }
    ++object.frames;
    return true;
}

std::optional<SIZE> ScreenNativeSize(ObjectData& object) {
    const std::optional<ScreenSource> source = ReadScreenSource(DataFilename(object));
    if (!source) {
        return std::nullopt;
    }
    if (source->window == nullptr) {
        return SIZE{source->area.right - source->area.left, source->area.bottom - source->area.top};
    }
    int width = 0;
    int height = 0;
    if (!CopyWindowSurface(source->window, &width, &height, nullptr) ||
        !UsableCaptureSize(width, height)) {
        return std::nullopt;
    }
    return SIZE{width, height};
}

std::optional<ObjectNotice> ScreenReadyNotice(ObjectData& object) {
    if (!ScreenNativeSize(object)) {
        return std::nullopt;
    }
    object.state = kObjectReady;
    return NoticeFor(object.document, kObjectReady);
}

}  // namespace haldor::render
