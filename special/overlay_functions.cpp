#include "special/overlay_functions.h"

#include <new>
#include <string_view>

#include "app/main_dialog.h"
#include "platform/text/number_parse.h"
#include "platform/ui/window_functions.h"
#include "special/haldor_overlay_layer.h"

const WCHAR* const kOverlayFunctionNames =
    u"Connect,GetFramerate,GetOriginalResolution,GetFramerateLastUpdate,GetOrder,GetLayerOrder,"
    u"SetOrder,SetLayerOrder,GetVisible,GetLayerVisible,SetVisible,SetLayerVisible,"
    u"GetTransparent,GetLayerTransparent,SetTransparent,SetLayerTransparent,GetPosition,"
    u"GetLayerPosition,SetPosition,SetLayerPosition,GetBrowserZoom,GetLayerBrowserZoom,"
    u"SetBrowserZoom,SetLayerBrowserZoom,GetZorvicWindowType";

namespace {

// One integer of a component layer, read and written through its pair of operations.
struct LayerValue {
    std::u16string_view name;  // "Order", "Visible", "Transparent"
    HRESULT (IZorvicOverlayLayer::*read)(INT*);
    HRESULT (IZorvicOverlayLayer::*write)(INT);
};

constexpr LayerValue kLayerValues[] = {
    {u"Order", &IZorvicOverlayLayer::GetOrder, &IZorvicOverlayLayer::SetOrder},
    {u"Visible", &IZorvicOverlayLayer::GetVisible, &IZorvicOverlayLayer::SetVisible},
    {u"Transparent", &IZorvicOverlayLayer::GetTransparent, &IZorvicOverlayLayer::SetTransparent},
};

// What a function's name says of it: "Get" or "Set", whether it is a "Layer" variant, and the
// value it is about.
struct FunctionName {
    bool valid = false;
    bool set = false;
    bool layer = false;
    std::u16string_view value;
};

FunctionName ParseName(std::u16string_view name) {
    FunctionName parsed;
    if (name.starts_with(u"Get") || name.starts_with(u"Set")) {
        parsed.set = name.starts_with(u"Set");
        name.remove_prefix(3);
        parsed.layer = name.starts_with(u"Layer");
        if (parsed.layer) {
            name.remove_prefix(5);
        }
        parsed.value = name;
        parsed.valid = !name.empty();
    }
    return parsed;
}

// The object a call works on: the owner, or for a "Layer" variant the owner's layer named by
// the first argument (under the main dialog's overlay lock); none when there is no such layer.
ComPtr<CHaldorOverlayLayer> ChooseObject(CHaldorOverlayLayer& owner, const FunctionName& function,
                                         const PageCallValues& call) {
    if (!function.layer) {
        return ComPtr<CHaldorOverlayLayer>(&owner);
    }
    if (owner.m_mainDialog == nullptr) {
        return nullptr;
    }
    CAutoLock lock(&owner.m_mainDialog->m_overlayWindows.lock);
    const auto found = owner.m_layers.find(CString(call.Text(0)));
    return found != owner.m_layers.end() ? found->second : nullptr;
}

// The arguments of a "Get" (the layer's name when it takes one) or a "Set" (and `values`
// numbers), each a text; exact for a "Set", at least the name for a "Get".
bool HasArguments(const FunctionName& function, LONG values, const PageCallValues& call) {
    const LONG first = function.layer ? 1 : 0;
    return function.set ? call.HasExactTexts(first + values) : call.HasTexts(first);
}

HRESULT AnswerText(const PageCallValues& call, const CString& text) {
    try {
        call.SetText(text.GetString());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT Connect(CHaldorOverlayLayer& owner, const PageCallValues& call) {
    if (!call.HasExactTexts(3)) {
        return E_INVALIDARG;
    }
    if (!owner.m_component || owner.m_mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    const DWORD processId = ParseULong(call.Text(1), 10);
    const HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(ParseInt64(call.Text(2), 10)));
    // The overlay draws into the game it is pointed at: a page names a window of that game, not
    // just any process or window of the desktop.
    DWORD windowProcess = 0;
    if (!::IsWindow(window) || ::GetWindowThreadProcessId(window, &windowProcess) == 0 ||
        windowProcess != processId) {
        return E_INVALIDARG;
    }
    const CString uniqueId = owner.m_mainDialog->m_settings.GameSourceUniqueId();
    const HRESULT hr = owner.m_component->ConnectTarget(call.Text(0), processId, window,
                                                        static_cast<DWORD>(owner.m_mMark), 0, 0, 0,
                                                        uniqueId.GetString());
    call.SetBoolean(SUCCEEDED(hr));
    return S_OK;
}

// GetFramerate, GetOriginalResolution, GetFramerateLastUpdate: two numbers of the component.
HRESULT ComponentMeasure(CHaldorOverlayLayer& owner, std::u16string_view name,
                         const PageCallValues& call) {
    if (!owner.m_component) {
        return E_UNEXPECTED;
    }
    CString text;
    if (name == u"GetFramerate") {
        float rate = 0;
        float average = 0;
        if (SUCCEEDED(owner.m_component->GetFrameRate(&rate, &average))) {
            text.Format(u"%f,%f", static_cast<double>(rate), static_cast<double>(average));
        }
    } else {
        UINT first = 0;
        UINT second = 0;
        const HRESULT hr = name == u"GetOriginalResolution"
                               ? owner.m_component->GetOriginalResolution(&first, &second)
                               : owner.m_component->GetFrameRateLastUpdate(&first, &second);
        if (SUCCEEDED(hr)) {
            text.Format(u"%u,%u", first, second);
        }
    }
    return AnswerText(call, text);
}

HRESULT LayerInteger(CHaldorOverlayLayer& object, const FunctionName& function,
                     const LayerValue& value, const PageCallValues& call) {
    const ComPtr<IZorvicOverlayLayer>& layer = object.m_componentLayer;
    if (!layer) {
        return E_UNEXPECTED;
    }
    if (function.set) {
        const LONG given = ParseLong(call.Text(function.layer ? 1 : 0), 10);
        call.SetBoolean(SUCCEEDED(((*layer).*value.write)(given)));
        return S_OK;
    }
    INT current = 0;
    CString text;
    if (SUCCEEDED(((*layer).*value.read)(&current))) {
        text.Format(u"%d", current);
    }
    return AnswerText(call, text);
}

HRESULT LayerPosition(CHaldorOverlayLayer& object, const FunctionName& function,
                      const PageCallValues& call) {
    const ComPtr<IZorvicOverlayLayer>& layer = object.m_componentLayer;
    if (!layer) {
        return E_UNEXPECTED;
    }
    if (function.set) {
        const LONG first = function.layer ? 1 : 0;
        call.SetBoolean(SUCCEEDED(layer->SetPosition(
            ParseLong(call.Text(first), 10), ParseLong(call.Text(first + 1), 10),
            ParseLong(call.Text(first + 2), 10), ParseLong(call.Text(first + 3), 10))));
        return S_OK;
    }
    INT position[4] = {};
    CString text;
    if (SUCCEEDED(layer->GetPosition(&position[0], &position[1], &position[2], &position[3]))) {
        text.Format(u"%d,%d,%d,%d", position[0], position[1], position[2], position[3]);
    }
    return AnswerText(call, text);
}

HRESULT BrowserZoom(CHaldorOverlayLayer& object, const FunctionName& function,
                    const PageCallValues& call) {
    if (!object.m_browser) {
        return E_UNEXPECTED;
    }
    if (function.set) {
        const std::u16string_view given(call.Text(function.layer ? 1 : 0));
        call.SetBoolean(SUCCEEDED(object.m_browser->SetZoom(ParseFloat(given))));
        return S_OK;
    }
    float zoom = 0;
    CString text;
    if (SUCCEEDED(object.m_browser->GetZoom(&zoom))) {
        text.Format(u"%f", static_cast<double>(zoom));
    }
    return AnswerText(call, text);
}

}  // namespace

HRESULT RunOverlayFunction(CHaldorOverlayLayer& owner, const WCHAR* name,
                           const PageCallValues& call) {
    const std::u16string_view called(name);
    if (called == u"Connect") {
        return Connect(owner, call);
    }
    if (called == u"GetZorvicWindowType") {
        return AnswerText(call, CString(u"hud"));
    }
    if (called == u"GetFramerate" || called == u"GetOriginalResolution" ||
        called == u"GetFramerateLastUpdate") {
        return ComponentMeasure(owner, called, call);
    }
    const FunctionName function = ParseName(called);
    const LayerValue* integer = nullptr;
    for (const LayerValue& value : kLayerValues) {
        if (function.value == value.name) {
            integer = &value;
        }
    }
    const bool position = function.value == u"Position";
    const bool zoom = function.value == u"BrowserZoom";
    if (!function.valid || (integer == nullptr && !position && !zoom)) {
        return E_NOTIMPL;
    }
    if (!HasArguments(function, position ? 4 : 1, call)) {
        return E_INVALIDARG;
    }
    const ComPtr<CHaldorOverlayLayer> object = ChooseObject(owner, function, call);
    if (!object) {
        return E_UNEXPECTED;
    }
    if (zoom) {
        return BrowserZoom(*object, function, call);
    }
    return position ? LayerPosition(*object, function, call)
                    : LayerInteger(*object, function, *integer, call);
}
