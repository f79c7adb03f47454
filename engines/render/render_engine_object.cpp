#include "engines/render/render_engine_object.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engines/render/render_capture_objects.h"
#include "engines/render/render_compositor.h"
#include "engines/render/render_object.h"
#include "platform/clock/clock.h"
#include "platform/com/class_table.h"
#include "platform/ui/window_surface.h"

namespace haldor::render {
namespace {

struct PendingPresent {
    std::uint64_t handle;
    HWND window;
    Picture picture;
};

// The scene as its window shows it: invisible children included, scaled to the render line's
// client rectangle when it gives one.
Picture WindowPicture(Compositor& compositor, ObjectData& scene) {
    Picture composed;
    const auto& children = scene.description.children;
    if (std::any_of(children.begin(), children.end(),
                    [](const DrawnChild& child) { return child.invisible; })) {
        compositor.ComposeForWindow(scene, composed);
    } else if (const Picture* picture = compositor.PictureOf(scene)) {
        composed = *picture;
    }
    const RenderTarget& target = *scene.description.target;
    const int width = std::clamp(target.right - target.left, 0, kMaxPictureSide);
    const int height = std::clamp(target.bottom - target.top, 0, kMaxPictureSide);
    if (width == 0 || height == 0 || (width == composed.width && height == composed.height)) {
        return composed;
    }
    Picture scaled;
    scaled.Resize(width, height);
    FillPicture(scaled, 0);
    Placement placement;
    placement.right = width;
    placement.bottom = height;
    placement.bilinear = true;
    DrawPicture(scaled, composed, placement);
    return scaled;
}

}  // namespace

REFERENCE_TIME CurrentReferenceTime() {
    return static_cast<REFERENCE_TIME>(GetTickCount64()) * kReferenceTimePerMillisecond;
}

RenderEngine::RenderEngine(IUnknown* outer)
    : ComObject(outer),
      m_state(std::make_shared<EngineState>()),
      m_live(RenderLiveObjects(), this, "render engine") {}

HRESULT RenderEngine::ScriptedFailure(const char* operation, const std::string& arguments) {
    const HRESULT hr = m_state->failures.Take(operation, "", "engine");
    if (FAILED(hr)) {
        m_state->journal.Record("", operation, arguments, hr);
    }
    return hr;
}

HRESULT RenderEngine::GetIntProperty(const WCHAR* name, LONG* value) {
    if (name == nullptr || value == nullptr) {
        return E_POINTER;
    }
    std::lock_guard guard(m_state->lock);
    HRESULT hr = ScriptedFailure("GetIntProperty", JournalArgument(name));
    if (FAILED(hr)) {
        return hr;
    }
    const auto found = m_state->intProperties.find(name);
    if (found == m_state->intProperties.end()) {
        return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    }
    *value = found->second;
    return S_OK;
}

HRESULT RenderEngine::SetBoolProperty(const WCHAR* name, LONG value) {
    if (name == nullptr) {
        return E_POINTER;
    }
    std::lock_guard guard(m_state->lock);
    const std::string arguments = JournalArgument(name) + "=" + std::to_string(value);
    HRESULT hr = ScriptedFailure("SetBoolProperty", arguments);
    if (FAILED(hr)) {
        return hr;
    }
    m_state->intProperties[name] = value;
    m_state->journal.Record("", "SetBoolProperty", arguments, S_OK);
    return S_OK;
}

HRESULT RenderEngine::SetInt64Property(const WCHAR* name, LONGLONG value) {
    if (name == nullptr) {
        return E_POINTER;
    }
    std::lock_guard guard(m_state->lock);
    const std::string arguments = JournalArgument(name) + "=" + std::to_string(value);
    HRESULT hr = ScriptedFailure("SetInt64Property", arguments);
    if (FAILED(hr)) {
        return hr;
    }
    m_state->int64Properties[name] = value;
    m_state->journal.Record("", "SetInt64Property", arguments, S_OK);
    return S_OK;
}

HRESULT RenderEngine::GetTextProperty(const WCHAR* name, BSTR* text) {
    if (name == nullptr || text == nullptr) {
        return E_POINTER;
    }
    *text = nullptr;
    std::lock_guard guard(m_state->lock);
    HRESULT hr = ScriptedFailure("GetTextProperty", JournalArgument(name));
    if (FAILED(hr)) {
        return hr;
    }
    const std::u16string_view key = name;
    std::u16string value;
    if (key == u"error") {
        value = m_state->errorText;
    } else if (auto found = m_state->textProperties.find(name);
               found != m_state->textProperties.end()) {
        value = found->second;
    } else {
        return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    }
    *text = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
    return *text != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT RenderEngine::SetTextProperty(const WCHAR* name, const WCHAR* text) {
    if (name == nullptr) {
        return E_POINTER;
    }
    std::lock_guard guard(m_state->lock);
    std::string arguments = JournalArgument(name);
    arguments.append("=").append(text ? JournalArgument(text) : "null");
    HRESULT hr = ScriptedFailure("SetTextProperty", arguments);
    if (FAILED(hr)) {
        return hr;
    }
    if (text == nullptr) {
        m_state->textProperties.erase(name);
    } else {
        m_state->textProperties[name] = text;
    }
    m_state->journal.Record("", "SetTextProperty", arguments, S_OK);
    return S_OK;
}

HRESULT RenderEngine::SetPairProperty(const WCHAR* name, LONG first, LONG second) {
    if (name == nullptr) {
        return E_POINTER;
    }
    std::lock_guard guard(m_state->lock);
    const std::string arguments =
        JournalArgument(name) + "=" + std::to_string(first) + "," + std::to_string(second);
    HRESULT hr = ScriptedFailure("SetPairProperty", arguments);
    if (FAILED(hr)) {
        return hr;
    }
    m_state->pairProperties[name] = {first, second};
    m_state->journal.Record("", "SetPairProperty", arguments, S_OK);
    return S_OK;
}

HRESULT RenderEngine::Initialize(HWND window) {
    std::lock_guard guard(m_state->lock);
    const std::string arguments = std::to_string(reinterpret_cast<std::intptr_t>(window));
    const HRESULT hr = ScriptedFailure("Initialize", arguments);
    if (FAILED(hr)) {
        m_state->errorText = u"The simulated render device could not be created.";
        return hr;
    }
    m_state->initialized = true;
    m_state->errorText.clear();
    m_state->journal.Record("", "Initialize", arguments, S_OK);
    return S_OK;
}

HRESULT RenderEngine::CreateObject(const WCHAR* xml, const BYTE* data, IRenderObject** object) {
    return RenderObject::Create(m_state, xml, data, object);
}

HRESULT RenderEngine::ResetDevice(HWND window) {
    std::lock_guard guard(m_state->lock);
    const std::string arguments = std::to_string(reinterpret_cast<std::intptr_t>(window));
    const HRESULT hr = ScriptedFailure("ResetDevice", arguments);
    if (FAILED(hr)) {
        return hr;
    }
    m_state->deviceLoss = S_OK;
    m_state->journal.Record("", "ResetDevice", arguments, S_OK);
    return S_OK;
}

// Pacing is the caller's: it composes each frame a little ahead of its due time, and the engine
// presents at once rather than holding the caller (who holds its render lock) until then.
HRESULT RenderEngine::RenderFrame(REFERENCE_TIME due) {
    std::vector<PendingPresent> presents;
    {
        std::lock_guard guard(m_state->lock);
        const std::string arguments = std::to_string(due);
        m_state->lastDue = due;
        HRESULT hr = ScriptedFailure("RenderFrame", arguments);
        if (SUCCEEDED(hr)) {
            hr = m_state->deviceLoss;
        }
        if (FAILED(hr)) {
            m_state->journal.Record("", "RenderFrame", arguments, hr);
            return hr;
        }
        if (!m_state->compositionFrozen) {
            Compositor compositor(*m_state);
            for (const auto& [handle, object] : m_state->objectsByHandle) {
                const ObjectType type = object->description.type;
                if (IsCaptureSource(type)) {
                    // A capture whose counter is watched takes its frame whether drawn or not,
                    // so that a stalled game shows in "stats\frames".
                    if (object->watched) {
                        compositor.PictureOf(*object);
                    }
                    continue;
                }
                if (type != ObjectType::kScene && type != ObjectType::kEncode) {
                    continue;
                }
                if (object->description.target) {
                    presents.push_back({handle,
                                        reinterpret_cast<HWND>(object->description.target->window),
                                        WindowPicture(compositor, *object)});
                }
                // Encoders feed outputs, which take every frame.
                if (object->watched || object->description.target || type == ObjectType::kEncode) {
                    compositor.PictureOf(*object);
                }
            }
        }
    }

    // Windows are the platform's; present without holding the engine mutex.
    std::vector<bool> shown(presents.size());
    for (std::size_t i = 0; i < presents.size(); ++i) {
        const Picture& picture = presents[i].picture;
        shown[i] = !picture.Empty() &&
                   PresentToWindowSurface(presents[i].window, picture.pixels.data(), picture.width,
                                          picture.height, picture.width * 4) != 0;
    }

    std::lock_guard guard(m_state->lock);
    for (std::size_t i = 0; i < presents.size(); ++i) {
        const auto found = m_state->objectsByHandle.find(presents[i].handle);
        if (!shown[i] || found == m_state->objectsByHandle.end()) {
            continue;
        }
        ++found->second->framesPresent;
        found->second->presented = std::move(presents[i].picture);
        found->second->hasPresented = true;
    }
    m_state->journal.Record("", "RenderFrame", std::to_string(due), S_OK);
    return S_OK;
}

HRESULT RenderEngine::SetFrameTime(REFERENCE_TIME period) {
    std::lock_guard guard(m_state->lock);
    const std::string arguments = std::to_string(period);
    const HRESULT hr = ScriptedFailure("SetFrameTime", arguments);
    if (FAILED(hr)) {
        return hr;
    }
    if (period <= 0) {
        m_state->journal.Record("", "SetFrameTime", arguments, E_INVALIDARG);
        return E_INVALIDARG;
    }
    m_state->framePeriod = period;
    m_state->journal.Record("", "SetFrameTime", arguments, S_OK);
    return S_OK;
}

HRESULT RenderEngine::GetTime(REFERENCE_TIME* time) {
    if (time == nullptr) {
        return E_POINTER;
    }
    *time = CurrentReferenceTime();
    return S_OK;
}

}  // namespace haldor::render

HRESULT RegisterRenderEngineClass() {
    return RegisterComClass(CLSID_RenderEngine, CreateInstanceOf<haldor::render::RenderEngine>);
}
