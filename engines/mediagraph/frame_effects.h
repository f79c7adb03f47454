// The in-place effects a graph's frame target passes its pictures through: the objects attached
// as "EffectUnk:<name>" whose filter takes samples on an input pin "In", each with the switch the
// host sets through "effect\<name>\enable" (on until switched off).
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engines/mediagraph/named_objects.h"
#include "engines/mediagraph/writer_backend.h"

namespace haldor::mediagraph {

using EffectSwitch = std::shared_ptr<std::atomic<bool>>;
using EffectSwitches = std::map<std::u16string, EffectSwitch>;

// The attachment name prefix of host-made effects.
inline constexpr std::u16string_view kAttachedEffectPrefix = u"EffectUnk:";

// The switch of every attached effect, made (on) in `switches` where missing; the graph's lock
// guards `switches`, so this runs under it.
std::vector<std::pair<std::u16string, EffectSwitch>> AttachedEffectSwitches(
    const NamedObjects& attached, EffectSwitches& switches);

// The effects among `switched` that take samples. Calls into the attached objects: never under
// a graph's lock.
std::vector<FrameEffect> FindFrameEffects(
    const NamedObjects& attached,
    const std::vector<std::pair<std::u16string, EffectSwitch>>& switched);

}  // namespace haldor::mediagraph
