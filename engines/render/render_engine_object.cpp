#include "engines/render/render_engine_object.h"

#include <algorithm>
#include <atomic>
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

std::atomic<bool> renderEngineJournalKept{true};

// Draws the scene as its window shows it into `out` (its memory reused): invisible children
// included, scaled to the render line's client rectangle when it gives one.
void DrawWindowPicture(Compositor& compositor, ObjectData& scene, Picture& out) {
    static const Picture noPicture;
    const Picture* composed = &noPicture;
    const auto& children = scene.description.children;
    if (std::any_of(children.begin(), children.end(),
                    [](const DrawnChild& child) { return child.invisible; })) {
        compositor.ComposeForWindow(scene, scene.windowComposition);
        composed = &scene.windowComposition;
    } else if (const Picture* picture = compositor.PictureOf(scene)) {
        composed = picture;
    }
    const RenderTarget& target = *scene.description.target;
    const int width = std::clamp(target.right - target.left, 0, kMaxPictureSide);
    const int height = std::clamp(target.bottom - target.top, 0, kMaxPictureSide);
    if (width == 0 || height == 0 || (width == composed->width && height == composed->height)) {
        out = *composed;
        return;
    }
    out.Resize(width, height);
    if (composed->Empty()) {
        FillPicture(out, 0);
        return;
    }
    // The picture covers the window's every pixel. The scaled picture is kept: a composition
    // drawn over the one it shows changes it only where the composition changed.
    Placement placement;
    placement.right = width;
    placement.bottom = height;
    placement.bilinear = true;
    placement.replaces = true;
    const std::uint64_t serial = ContentSerial(scene, *composed);
    if (serial == 0) {
        // A picture that may change in place (the window's own composition) is drawn whole.
        DrawPicture(out, *composed, placement);
        return;
    }
    Picture& scaled = scene.windowPicture;
    const bool sameSize = scaled.width == width && scaled.height == height;
    if (serial != scene.windowSerial || !sameSize) {
        if (sameSize && scene.windowSerial != 0 && scene.windowSerial == scene.composedOver) {
            placement.clip = DrawnFrom(width, height, *composed, placement, scene.composedArea);
        }
        scaled.Resize(width, height);
        DrawPicture(scaled, *composed, placement);
        scene.windowSerial = serial;
    }
    out = scaled;
}

}  // namespace

REFERENCE_TIME CurrentReferenceTime() {
    return static_cast<REFERENCE_TIME>(GetTickCount64()) * kReferenceTimePerMillisecond;
}

RenderEngine::RenderEngine(IUnknown* outer)
    : ComObject(outer),
      m_state(std::make_shared<EngineState>()),
      m_live(RenderLiveObjects(), this, "render engine") {
    m_state->journal.SetKeeping(renderEngineJournalKept.load());
}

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
    // Set every frame: spelled for the journal only when it keeps it.
    const auto arguments = [&] { return JournalArgument(name) + "=" + std::to_string(value); };
    std::lock_guard guard(m_state->lock);
    const HRESULT hr = m_state->failures.Take("SetBoolProperty", "", "engine");
    if (FAILED(hr)) {
        m_state->journal.RecordSpelled("", "SetBoolProperty", arguments, hr);
        return hr;
    }
    const std::u16string_view key = name;
    if (const auto found = m_state->intProperties.find(key);
        found != m_state->intProperties.end()) {
        found->second = value;
    } else {
        m_state->intProperties.emplace(key, value);
    }
    m_state->journal.RecordSpelled("", "SetBoolProperty", arguments, S_OK);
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
    std::lock_guard frameGuard(m_frameLock);
    // Short enough to stay within the string itself: nothing allocated.
    const std::string arguments = std::to_string(due);
    {
        std::lock_guard guard(m_state->lock);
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
            ComposeFrame();
        }
    }

    // Windows are the platform's; present without holding the engine mutex.
    for (PendingPresent& present : m_presents) {
        const Picture& picture = present.picture;
        present.shown = !picture.Empty() &&
                        PresentToWindowSurface(present.window, picture.pixels.data(), picture.width,
                                               picture.height, picture.width * 4) != 0;
    }

    std::lock_guard guard(m_state->lock);
    PresentComposedFrame();
    m_state->journal.Record("", "RenderFrame", arguments, S_OK);
    return S_OK;
}

void RenderEngine::ComposeFrame() {
    Compositor compositor(*m_state, CompositionFrame::kNew);
    for (const auto& [handle, object] : m_state->objectsByHandle) {
        const ObjectType type = object->description.type;
        if (IsCaptureSource(type)) {
            // A capture whose counter is watched takes its frame whether drawn or not, so that
            // a stalled game shows in "stats\frames".
            if (object->watched) {
                compositor.PictureOf(*object);
            }
            continue;
        }
        if (type != ObjectType::kScene && type != ObjectType::kEncode) {
            continue;
        }
        if (object->description.target) {
            PendingPresent& present = m_presents.emplace_back();
            present.handle = handle;
            present.window = reinterpret_cast<HWND>(object->description.target->window);
            present.picture = std::move(object->nextPresented);
            DrawWindowPicture(compositor, *object, present.picture);
        }
        // Encoders feed outputs, which take every frame.
        if (object->watched || object->description.target || type == ObjectType::kEncode) {
            compositor.PictureOf(*object);
        }
    }
}

void RenderEngine::PresentComposedFrame() {
    for (PendingPresent& present : m_presents) {
        const auto found = m_state->objectsByHandle.find(present.handle);
        if (found == m_state->objectsByHandle.end()) {
            continue;  // released meanwhile: its picture goes with the list
        }
        ObjectData& object = *found->second;
        if (present.shown) {
            ++object.framesPresent;
            std::swap(object.presented, present.picture);
            object.hasPresented = true;
        }
        // The picture shown before (or the one no window took) is drawn over next frame.
        object.nextPresented = std::move(present.picture);
    }
    m_presents.clear();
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

void SetRenderEngineJournal(bool kept) {
    haldor::render::renderEngineJournalKept.store(kept);
}
