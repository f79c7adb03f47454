#include "engines/render/render_engine_testing.h"

#include <mutex>

#include "engines/render/object_events.h"
#include "engines/render/render_engine_object.h"

namespace render_testing {
namespace {

haldor::render::EngineState& StateOf(IRenderEngine* engine) {
    return static_cast<haldor::render::RenderEngine*>(engine)->State();
}

template <class Map, class Key>
auto Lookup(std::mutex& lock, const Map& map, const Key& key)
    -> std::optional<typename Map::mapped_type> {
    std::lock_guard guard(lock);
    const auto found = map.find(key);
    if (found == map.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace

LiveObjectRegistry& LiveObjects() {
    return haldor::render::RenderLiveObjects();
}

std::optional<RenderEngineHooks> RenderEngineHooks::Of(IRenderEngine* engine) {
    if (dynamic_cast<haldor::render::RenderEngine*>(engine) == nullptr) {
        return std::nullopt;
    }
    return RenderEngineHooks(engine);
}

CallJournal& RenderEngineHooks::Journal() {
    return StateOf(m_engine).journal;
}

ScriptedFailures& RenderEngineHooks::Failures() {
    return StateOf(m_engine).failures;
}

void RenderEngineHooks::InjectDeviceLoss(HRESULT code) {
    auto& state = StateOf(m_engine);
    std::lock_guard guard(state.lock);
    state.deviceLoss = code;
}

void RenderEngineHooks::FreezeComposition(bool frozen) {
    auto& state = StateOf(m_engine);
    std::lock_guard guard(state.lock);
    state.compositionFrozen = frozen;
}

void RenderEngineHooks::SetCapability(const std::u16string& name, LONG value) {
    auto& state = StateOf(m_engine);
    std::lock_guard guard(state.lock);
    state.intProperties[name] = value;
}

void RenderEngineHooks::SetCapabilityText(const std::u16string& name, const std::u16string& text) {
    auto& state = StateOf(m_engine);
    std::lock_guard guard(state.lock);
    state.textProperties[name] = text;
}

std::optional<LONG> RenderEngineHooks::IntProperty(const std::u16string& name) {
    auto& state = StateOf(m_engine);
    return Lookup(state.lock, state.intProperties, name);
}

std::optional<LONGLONG> RenderEngineHooks::Int64Property(const std::u16string& name) {
    auto& state = StateOf(m_engine);
    return Lookup(state.lock, state.int64Properties, name);
}

std::optional<std::pair<LONG, LONG>> RenderEngineHooks::PairProperty(const std::u16string& name) {
    auto& state = StateOf(m_engine);
    return Lookup(state.lock, state.pairProperties, name);
}

REFERENCE_TIME RenderEngineHooks::FramePeriod() {
    auto& state = StateOf(m_engine);
    std::lock_guard guard(state.lock);
    return state.framePeriod;
}

REFERENCE_TIME RenderEngineHooks::LastDue() {
    auto& state = StateOf(m_engine);
    std::lock_guard guard(state.lock);
    return state.lastDue;
}

std::optional<std::u16string> RenderEngineHooks::Description(const std::u16string& id) {
    auto& state = StateOf(m_engine);
    std::lock_guard guard(state.lock);
    haldor::render::ObjectData* object = state.Find(id);
    if (object == nullptr) {
        return std::nullopt;
    }
    return std::u16string(object->document.GetRootElement().Xml().str());
}

std::optional<std::u16string> RenderEngineHooks::Value(const std::u16string& id,
                                                       const std::u16string& path) {
    auto& state = StateOf(m_engine);
    std::lock_guard guard(state.lock);
    haldor::render::ObjectData* object = state.Find(id);
    if (object == nullptr) {
        return std::nullopt;
    }
    BSTR text = nullptr;
    const HRESULT hr = object->document.GetAttribute(path.c_str(), &text, nullptr);
    std::optional<std::u16string> value;
    if (hr == S_OK) {
        value.emplace(text, SysStringLen(text));
    }
    SysFreeString(text);
    return value;
}

std::optional<haldor::render::Picture> RenderEngineHooks::Composed(const std::u16string& id) {
    auto& state = StateOf(m_engine);
    std::lock_guard guard(state.lock);
    haldor::render::ObjectData* object = state.Find(id);
    if (object == nullptr) {
        return std::nullopt;
    }
    if (object->description.type == haldor::render::ObjectType::kBitmap) {
        return object->bitmap;
    }
    if (!object->hasComposed) {
        return std::nullopt;
    }
    return object->composed;
}

std::optional<haldor::render::Picture> RenderEngineHooks::Presented(const std::u16string& id) {
    auto& state = StateOf(m_engine);
    std::lock_guard guard(state.lock);
    haldor::render::ObjectData* object = state.Find(id);
    if (object == nullptr || !object->hasPresented) {
        return std::nullopt;
    }
    return object->presented;
}

std::optional<LPARAM> RenderEngineHooks::ObjectState(const std::u16string& id) {
    auto& state = StateOf(m_engine);
    std::lock_guard guard(state.lock);
    haldor::render::ObjectData* object = state.Find(id);
    if (object == nullptr) {
        return std::nullopt;
    }
    return object->state;
}

bool RenderEngineHooks::InjectObjectEvent(const std::u16string& id, LPARAM lParam) {
    std::optional<haldor::render::ObjectNotice> notice;
    {
        auto& state = StateOf(m_engine);
        std::lock_guard guard(state.lock);
        haldor::render::ObjectData* object = state.Find(id);
        if (object == nullptr) {
            return false;
        }
        if (lParam >= 0 && lParam <= haldor::render::kObjectReady) {
            object->state = lParam;
        }
        notice = haldor::render::NoticeFor(object->document, lParam);
    }
    haldor::render::PostNotice(notice);
    return true;
}

}  // namespace render_testing
