#include "engines/render/render_capture_objects.h"

#include "engines/render/game_capture.h"
#include "engines/render/screen_capture.h"

namespace haldor::render {

bool IsCaptureSource(ObjectType type) {
    return type == ObjectType::kGame || type == ObjectType::kScreen ||
           type == ObjectType::kScreenW8 || type == ObjectType::kScreenW10;
}

bool UsableCaptureSize(std::int64_t width, std::int64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

std::u16string DataFilename(ObjectData& object) {
    BSTR text = nullptr;
    std::u16string value;
    if (object.document.GetAttribute(u"data\\filename", &text, nullptr) == S_OK) {
        value.assign(text, SysStringLen(text));
    }
    SysFreeString(text);
    return value;
}

const Picture* CapturedPicture(ObjectData& object, std::uint64_t frame) {
    if (object.composedFrame == frame && object.hasComposed) {
        return &object.composed;
    }
    const bool captured = object.description.type == ObjectType::kGame ? TakeGameFrame(object)
                                                                       : TakeScreenFrame(object);
    if (!captured) {
        return nullptr;
    }
    object.composedFrame = frame;
    return &object.composed;
}

std::optional<SIZE> CapturedNativeSize(ObjectData& object) {
    return object.description.type == ObjectType::kGame ? GameNativeSize(object)
                                                        : ScreenNativeSize(object);
}

}  // namespace haldor::render
