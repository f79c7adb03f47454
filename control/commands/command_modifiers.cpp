#include "control/commands/command_modifiers.h"

#include <algorithm>
#include <array>

#include "app/main_dialog.h"
#include "platform/text/number_parse.h"

namespace {

using Value = std::u16string_view;

LONG Decimal(Value value) {
    return ParseLong(value, 10);
}

HRESULT TargetView(CommandCall& call, Value value) {
    const LONG index = Decimal(value);
    const HRESULT hr = call.TargetSceneOfView(index);
    if (SUCCEEDED(hr)) {
        call.targetView = index;
    }
    return hr;
}

HRESULT TargetScene(CommandCall& call, Value value) {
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
bool ReadFourNumbers(Value value, Read read, std::array<float, 4>& numbers) {
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = value.find(u',', start);
        if (count == numbers.size()) {
            return false;
        }
        numbers[count++] = read(value.substr(start, comma - start));
        if (comma == Value::npos) {
            return count == numbers.size();
        }
        start = comma + 1;
    }
}

HRESULT Position(CommandCall& call, Value value) {
    std::array<float, 4> numbers;
    if (!ReadFourNumbers(
            value, [](Value number) { return ParseFloat(number); }, numbers)) {
        return E_INVALIDARG;
    }
    call.placement.position = ItemPosition{numbers[0], numbers[1], numbers[2], numbers[3]};
    return S_OK;
}

HRESULT PixelPosition(CommandCall& call, Value value) {
    std::array<float, 4> pixels;
    if (!ReadFourNumbers(
            value, [](Value number) { return static_cast<float>(Decimal(number)); }, pixels)) {
        return E_INVALIDARG;
    }
    const float width = static_cast<float>(call.dialog.OutputWidth());
    const float height = static_cast<float>(call.dialog.OutputHeight());
    call.placement.position =
        ItemPosition{pixels[0] / width, pixels[1] / height, pixels[2] / width, pixels[3] / height};
    return S_OK;
}

HRESULT PositionOverride(CommandCall& call, Value value) {
    call.placement.positionOverride = Decimal(value) != 0;
    return S_OK;
}

HRESULT ZOrder(CommandCall& call, Value value) {
    call.placement.z = Decimal(value);
    return S_OK;
}

HRESULT ItemId(CommandCall& call, Value value) {
    return call.SetItemId(value);
}

HRESULT EventText(CommandCall& call, Value value) {
    call.placement.eventText = CString(value);
    return S_OK;
}

HRESULT ShowConfiguration(CommandCall& call, Value value) {
    call.placement.showConfiguration = Decimal(value) != 0;
    return S_OK;
}

HRESULT Fit(CommandCall& call, Value value) {
    call.placement.fit = Decimal(value) != 0;
    return S_OK;
}

HRESULT Link(CommandCall& call, Value value) {
    call.placement.link = Decimal(value) != 0;
    return S_OK;
}

HRESULT Transition(CommandCall& call, Value value) {
    call.transition = CString(value);
    return S_OK;
}

struct Modifier {
    Value prefix;
    HRESULT (*apply)(CommandCall& call, Value value);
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
        const Value rest = name.substr(at);
        const Modifier* modifier = std::find_if(
            std::begin(kModifiers), std::end(kModifiers),
            [rest](const Modifier& candidate) { return rest.starts_with(candidate.prefix); });
        if (modifier == std::end(kModifiers)) {
            break;
        }
        const std::size_t bar = rest.find(u'|');
        const Value segment = rest.substr(0, bar);
        at += bar == Value::npos ? rest.size() : bar + 1;
        const HRESULT hr = modifier->apply(call, segment.substr(modifier->prefix.size()));
        if (FAILED(hr)) {
            return hr;
        }
    }
    call.command = CString(name.substr(at));
    return S_OK;
}
