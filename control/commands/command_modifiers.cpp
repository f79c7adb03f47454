#include "control/commands/command_modifiers.h"

#include <algorithm>
#include <array>

#include "app/main_dialog.h"
#include "platform/text/number_parse.h"

namespace {

using ModifierText = std::u16string_view;

LONG ModifierNumber(ModifierText value) {
    return ParseLong(value, 10);
}

HRESULT TargetView(CommandCall& call, ModifierText value) {
    const LONG index = ModifierNumber(value);
    const HRESULT hr = call.TargetSceneOfView(index);
    if (SUCCEEDED(hr)) {
        call.targetView = index;
    }
    return hr;
}

HRESULT TargetScene(CommandCall& call, ModifierText value) {
    const CVideoPlacementXML& presentation = call.dialog.presentation;
    SceneRef ref;
    HRESULT hr = presentation.ParseSceneRef(ref, CString(value));
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<CVideoPlaceConfig> scene;
    hr = presentation.GetScene(scene, ref);
    if (FAILED(hr)) {
        return hr;
    }
    call.targetSceneRef = std::move(ref);
    call.targetScene = std::move(scene);
    return S_OK;
}

// Exactly four comma-separated numbers, each read by `read`; false for any other count.
template <class Read>
bool ReadFourNumbers(ModifierText value, Read read, std::array<float, 4>& numbers) {
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = value.find(u',', start);
        if (count == numbers.size()) {
            return false;
        }
        numbers[count++] = read(value.substr(start, comma - start));
        if (comma == ModifierText::npos) {
            return count == numbers.size();
        }
        start = comma + 1;
    }
}

HRESULT Position(CommandCall& call, ModifierText value) {
    std::array<float, 4> numbers;
    if (!ReadFourNumbers(
            value, [](ModifierText number) { return ParseFloat(number); }, numbers)) {
        return E_INVALIDARG;
    }
    call.placement.position = ItemPosition{numbers[0], numbers[1], numbers[2], numbers[3]};
    return S_OK;
}

HRESULT PixelPosition(CommandCall& call, ModifierText value) {
    std::array<float, 4> pixels;
    if (!ReadFourNumbers(
            value, [](ModifierText number) { return static_cast<float>(ModifierNumber(number)); },
            pixels)) {
        return E_INVALIDARG;
    }
    const float width = static_cast<float>(call.dialog.OutputWidth());
    const float height = static_cast<float>(call.dialog.OutputHeight());
    call.placement.position =
        ItemPosition{pixels[0] / width, pixels[1] / height, pixels[2] / width, pixels[3] / height};
    return S_OK;
}

HRESULT PositionOverride(CommandCall& call, ModifierText value) {
    call.placement.positionOverride = ModifierNumber(value) != 0;
    return S_OK;
}

HRESULT ZOrder(CommandCall& call, ModifierText value) {
    call.placement.z = ModifierNumber(value);
    return S_OK;
}

HRESULT ItemId(CommandCall& call, ModifierText value) {
    return call.SetItemId(value);
}

HRESULT EventText(CommandCall& call, ModifierText value) {
    call.placement.eventText = CString(value);
    return S_OK;
}

HRESULT ShowConfiguration(CommandCall& call, ModifierText value) {
    call.placement.showConfiguration = ModifierNumber(value) != 0;
    return S_OK;
}

HRESULT Fit(CommandCall& call, ModifierText value) {
    call.placement.fit = ModifierNumber(value) != 0;
    return S_OK;
}

HRESULT Link(CommandCall& call, ModifierText value) {
    call.placement.link = ModifierNumber(value) != 0;
    return S_OK;
}

HRESULT Transition(CommandCall& call, ModifierText value) {
    call.transition = CString(value);
    return S_OK;
}

struct Modifier {
    ModifierText prefix;
    HRESULT (*apply)(CommandCall& call, ModifierText value);
};

constexpr Modifier kModifiers[] = {
    {u"v:", TargetView},
    {u"s:", TargetScene},
    {u"p:", Position},
    {u"pabs:", PixelPosition},
    {u"pover:", PositionOverride},
    {u"z:", ZOrder},
    {u"id:", ItemId},
    {u"e:", EventText},
    {u"showp:", ShowConfiguration},
    {u"fout:", Fit},
    {u"link:", Link},
    {u"tr:", Transition},
};

}  // namespace

HRESULT ReadCommandModifiers(CommandCall& call, std::u16string_view name) {
    // Read by index: copying the rest of the name after every modifier would make a long run of
    // modifiers quadratic.
    std::size_t at = 0;
    while (at < name.size()) {
        const ModifierText rest = name.substr(at);
        const Modifier* modifier = std::find_if(
            std::begin(kModifiers), std::end(kModifiers),
            [rest](const Modifier& candidate) { return rest.starts_with(candidate.prefix); });
        if (modifier == std::end(kModifiers)) {
            break;
        }
        const std::size_t bar = rest.find(u'|');
        const ModifierText segment = rest.substr(0, bar);
        at += bar == ModifierText::npos ? rest.size() : bar + 1;
        const HRESULT hr = modifier->apply(call, segment.substr(modifier->prefix.size()));
        if (FAILED(hr)) {
            return hr;
        }
    }
    call.command = CString(name.substr(at));
    return S_OK;
}
