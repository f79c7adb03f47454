#include "engines/render/render_engine_testing.h"

#include <mutex>

#include "engines/render/object_events.h"
#include "engines/render/render_engine_object.h"
#include "engines/render/web_page.h"
#include "platform/com/class_table.h"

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

HRESULT CreateRenderEngine(IUnknown* outer, REFIID riid, void** out) {
    return CreateInstanceOf<haldor::render::RenderEngine>(outer, riid, out);
}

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

std::optional<haldor::render::PixelRect> RenderEngineHooks::ComposedArea(const std::u16string& id) {
    auto& state = StateOf(m_engine);
    std::lock_guard guard(state.lock);
    const haldor::render::ObjectData* object = state.Find(id);
    if (object == nullptr || !object->hasComposed) {
        return std::nullopt;
    }
    return object->composedArea;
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

std::shared_ptr<haldor::render::WebPage> RenderEngineHooks::PageOf(const std::u16string& id) {
    auto& state = StateOf(m_engine);
    std::lock_guard guard(state.lock);
    haldor::render::ObjectData* object = state.Find(id);
    return object != nullptr ? haldor::render::FindWebPage(object) : nullptr;
}

bool RenderEngineHooks::SetPageFunction(const std::u16string& id, const std::u16string& name,
                                        haldor::render::PageFunction function) {
    const std::shared_ptr<haldor::render::WebPage> page = PageOf(id);
    if (page) {
        page->SetFunction(name, std::move(function));
    }
    return page != nullptr;
}

bool RenderEngineHooks::ClearPageFunctions(const std::u16string& id) {
    const std::shared_ptr<haldor::render::WebPage> page = PageOf(id);
    if (page) {
        page->ClearFunctions();
    }
    return page != nullptr;
}

std::optional<std::vector<haldor::render::Navigation>> RenderEngineHooks::Navigations(
    const std::u16string& id) {
    const std::shared_ptr<haldor::render::WebPage> page = PageOf(id);
    if (!page) {
        return std::nullopt;
    }
    return page->Navigations();
}

std::optional<std::vector<haldor::render::ForwardedMessage>> RenderEngineHooks::ForwardedMessages(
    const std::u16string& id) {
    const std::shared_ptr<haldor::render::WebPage> page = PageOf(id);
    if (!page) {
        return std::nullopt;
    }
    return page->ForwardedMessages();
}

HRESULT RenderEngineHooks::CallExternal(const std::u16string& id, const std::u16string& name,
                                        const std::vector<std::u16string>& arguments,
                                        VARIANT* result) {
    ComPtr<IUnknown> external;
    {
        auto& state = StateOf(m_engine);
        std::lock_guard guard(state.lock);
        haldor::render::ObjectData* object = state.Find(id);
        if (object == nullptr) {
            return E_INVALIDARG;
        }
        const auto attached = object->attachments.find(u"ActiveX:External");
        if (attached == object->attachments.end()) {
            return E_FAIL;
        }
        external = attached->second;
    }
    // The page's call reaches host code: the engine mutex is free from here on.
    ComPtr<IDispatch> dispatch;
    HRESULT hr = external->QueryInterface(uuidof<IDispatch>(),
                                          reinterpret_cast<void**>(dispatch.GetAddressOf()));
    if (FAILED(hr)) {
        return hr;
    }
    std::u16string member = name;
    LPOLESTR names[] = {member.data()};
    DISPID memberId = DISPID_UNKNOWN;
    hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &memberId);
    if (FAILED(hr)) {
        return hr;
    }
    // Script engines pass arguments last first.
    std::vector<VARIANT> values(arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::u16string& text = arguments[arguments.size() - 1 - i];
        VariantInit(&values[i]);
        values[i].vt = VT_BSTR;
        values[i].bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    }
    DISPPARAMS parameters{values.data(), nullptr, static_cast<UINT>(values.size()), 0};
    UINT argumentError = 0;
    hr = dispatch->Invoke(memberId, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters,
                          result, nullptr, &argumentError);
    for (VARIANT& value : values) {
        VariantClear(&value);
    }
    return hr;
}

}  // namespace render_testing
