#include "engines/render/render_engine_state.h"

#include <algorithm>
#include <atomic>

#include "platform/text/convert.h"

namespace haldor::render {

std::uint64_t NextPictureSerial() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

ObjectData* EngineState::Find(std::u16string_view id) const {
    const auto found = objectsById.find(id);
    if (found == objectsById.end() || found->second.empty()) {
        return nullptr;
    }
    return found->second.back();
}

void EngineState::Add(ObjectData* object) {
    Changed();
    objectsById[object->description.id].push_back(object);
    objectsByHandle[object->handle] = object;
}

void EngineState::Remove(ObjectData* object) {
    Changed();
    objectsByHandle.erase(object->handle);
    const auto found = objectsById.find(object->description.id);
    if (found == objectsById.end()) {
        return;
    }
    std::erase(found->second, object);
    if (found->second.empty()) {
        objectsById.erase(found);
    }
}

void EngineState::Rename(ObjectData* object, const std::u16string& oldId) {
    const auto found = objectsById.find(oldId);
    if (found != objectsById.end()) {
        std::erase(found->second, object);
        if (found->second.empty()) {
            objectsById.erase(found);
        }
    }
    objectsById[object->description.id].push_back(object);
}

LiveObjectRegistry& RenderLiveObjects() {
    static LiveObjectRegistry registry;
    return registry;
}

std::string JournalText(std::u16string_view text) {
    return Utf16ToUtf8(text);
}

std::string JournalArgument(const WCHAR* text) {
    return text == nullptr ? std::string() : JournalText(text);
}

}  // namespace haldor::render
