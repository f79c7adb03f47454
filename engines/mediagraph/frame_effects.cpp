#include "engines/mediagraph/frame_effects.h"

#include "platform/dshow/filter_interfaces.h"

namespace haldor::mediagraph {

std::vector<std::pair<std::u16string, EffectSwitch>> AttachedEffectSwitches(
    const NamedObjects& attached, EffectSwitches& switches) {
    std::vector<std::pair<std::u16string, EffectSwitch>> switched;
    for (const auto& [name, object] : attached) {
        if (!name.starts_with(kAttachedEffectPrefix)) {
            continue;
        }
        const std::u16string effect = name.substr(kAttachedEffectPrefix.size());
        EffectSwitch& on = switches[effect];
        if (!on) {
            on = std::make_shared<std::atomic<bool>>(true);
        }
        switched.emplace_back(effect, on);
    }
    return switched;
}

std::vector<FrameEffect> FindFrameEffects(
    const NamedObjects& attached,
    const std::vector<std::pair<std::u16string, EffectSwitch>>& switched) {
    std::vector<FrameEffect> effects;
    for (const auto& [effect, on] : switched) {
        auto found = attached.find(std::u16string(kAttachedEffectPrefix) + effect);
        ComPtr<IBaseFilter> filter;
        ComPtr<IPin> pin;
        ComPtr<IMemInputPin> input;
        if (found == attached.end() || !found->second || FAILED(found->second.As(&filter)) ||
            FAILED(filter->FindPin(u"In", pin.GetAddressOf())) || FAILED(pin.As(&input))) {
            continue;
        }
        effects.push_back({effect, std::move(input), on});
    }
    return effects;
}

}  // namespace haldor::mediagraph
