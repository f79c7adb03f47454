#include "dialogs/props_dlg_schemes.h"

#include <algorithm>

#include "dialogs/scene_button_colours.h"

namespace {

constexpr ButtonColours kNone{};

constexpr ButtonColours kLightNormal{0xE1E1E1, 0xE1E1E1, 0x000000};
constexpr ButtonColours kLightHot{0xBDBDBD, 0x767676, 0x000000};
constexpr ButtonColours kLightChecked{0x8C5D02, 0x767676, 0xFFFFFF};
constexpr ButtonColours kLightDisabled{0xE1E1E1, 0xE1E1E1, 0x808080};
constexpr ButtonColours kDarkNormal{0x191919, 0x666666, 0xBDBDBD};
constexpr ButtonColours kDarkHot{0x525252, 0x666666, 0xBDBDBD};
constexpr ButtonColours kDarkHotOfLayout2{0x8C5D02, 0x666666, 0xFFFFFF};
constexpr ButtonColours kPresetNormal{0x525252, 0x666666, 0xBDBDBD};
constexpr ButtonColours kPresetHot{0x191919, 0x666666, 0xBDBDBD};
constexpr ButtonColours kSceneNormal{0xBDBDBD, 0x272727, 0x000000};
constexpr ButtonColours kSceneHot{0xE1E1E1, 0x272727, 0x000000};
constexpr ButtonColours kSceneGrey{0x717171, 0x272727, 0xFFFFFF};
constexpr ButtonColours kSceneBlue{0x8C5D02, 0x272727, 0xFFFFFF};

constexpr ButtonSchemeColours kLight = {kLightNormal,   kLightHot, kLightChecked, kLightChecked,
                                        kLightDisabled, kNone,     kNone};
constexpr ButtonSchemeColours kDark = {kDarkNormal, kDarkHot, kDarkNormal, kDarkHot,
                                       kNone,       kNone,    kNone};
constexpr ButtonSchemeColours kDarkOfLayout2 = {
    kDarkNormal, kDarkHotOfLayout2, kDarkNormal, kDarkHotOfLayout2, kNone, kNone, kNone};
// Layout 2 marks the current scene grey and the alternate (split) scene blue.
constexpr ButtonSchemeColours kSceneOfLayout2 = {kSceneNormal, kSceneHot,  kSceneGrey, kSceneGrey,
                                                 kNone,        kSceneBlue, kSceneBlue};
constexpr ButtonSchemeColours kPreset = {kPresetNormal, kPresetHot, kPresetHot, kPresetHot,
                                         kNone,         kNone,      kNone};

// The scene scheme is the scene buttons' default set, which the scene limit's colours start from.
ButtonSchemeColours SceneScheme() {
    ButtonSchemeColours sets{};
    const SceneButtonColourSet& values = DefaultSceneButtonColours();
    for (std::size_t look = 0; look < sets.size(); ++look) {
        sets[look] = ButtonColours{values[look * 3], values[look * 3 + 1], values[look * 3 + 2]};
    }
    return sets;
}

}  // namespace

const ButtonSchemeColours& ButtonSchemeSets(ButtonScheme scheme) {
    static const ButtonSchemeColours scene = SceneScheme();
    switch (scheme) {
        case ButtonScheme::kLight:
            return kLight;
        case ButtonScheme::kDark:
            return kDark;
        case ButtonScheme::kDarkOfLayout2:
            return kDarkOfLayout2;
        case ButtonScheme::kScene:
            return scene;
        case ButtonScheme::kSceneOfLayout2:
            return kSceneOfLayout2;
        case ButtonScheme::kPreset:
            return kPreset;
    }
    return kDark;
}

void ApplyButtonScheme(CButtonSkin& button, ButtonScheme scheme) {
    const ButtonSchemeColours& sets = ButtonSchemeSets(scheme);
    std::copy(sets.begin(), sets.end(), std::begin(button.m_colours));
}
