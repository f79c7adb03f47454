#include "dialogs/scene_button_colours.h"

#include <algorithm>

#include "dialogs/props_dlg.h"

namespace scene_button_colours {

constexpr SceneButtonColourSet kDefault = {
    0xBDBDBD, 0x272727, 0x000000,  // normal
    0xE1E1E1, 0x272727, 0x000000,  // normal, hot
    0x8C5D02, 0x272727, 0xFFFFFF,  // checked
    0x8C5D02, 0x272727, 0xFFFFFF,  // checked, hot
    0x000000, 0x000000, 0x000000,  // disabled
    0x717171, 0x272727, 0xFFFFFF,  // alternate
    0x717171, 0x272727, 0xFFFFFF,  // alternate, hot
};

SceneButtonColourSet& Disabled() {
    static SceneButtonColourSet disabled = kDefault;
    return disabled;
}

void Paint(CButtonSkin& button, const SceneButtonColourSet& set) {
    for (int look = 0; look < CButtonSkin::kColourSetCount; ++look) {
        const std::size_t first = static_cast<std::size_t>(look) * 3;
        button.m_colours[look] = ButtonColours{set[first], set[first + 1], set[first + 2]};
    }
}

}  // namespace scene_button_colours

const SceneButtonColourSet& DefaultSceneButtonColours() {
    return scene_button_colours::kDefault;
}

const SceneButtonColourSet& DisabledSceneButtonColours() {
    return scene_button_colours::Disabled();
}

void SetDisabledSceneButtonColours(std::span<const COLORREF> values) {
    SceneButtonColourSet& disabled = scene_button_colours::Disabled();
    disabled = scene_button_colours::kDefault;
    const std::size_t count = std::min(values.size(), kMaxDisabledSceneButtonColours);
    std::copy_n(values.begin(), count, disabled.begin());
}

void ApplySceneButtonColours(CPropsDlg& panel, INT maxSceneCount) {
    for (INT index = 0; index < CPropsDlg::kSceneButtonCount; ++index) {
        const bool disabled = maxSceneCount > 0 && index >= maxSceneCount;
        CButtonSkin& button = panel.m_sceneButtons[index];
        scene_button_colours::Paint(
            button, disabled ? DisabledSceneButtonColours() : DefaultSceneButtonColours());
        if (button.m_hWnd != nullptr) {
            button.Invalidate(TRUE);
        }
    }
}
