// The scene panel's own menus, for when no automation client offers its own: the scenes to
// switch the view to, and the presets of the view's scene with their transition time.
#include <algorithm>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "control/properties/property_call.h"
#include "dialogs/input_dlg.h"
#include "dialogs/props_dlg.h"
#include "platform/mfc/menu.h"
#include "platform/text/bstr.h"
#include "platform/text/number_parse.h"
#include "scenes/haldor_view.h"

namespace {

// Preset menu commands; removing preset choice c is kRemovePresetBase + c.
constexpr UINT kPresetTransitionCommand = 1;
constexpr UINT kAddPresetCommand = 2;
constexpr UINT kLearnMoreCommand = 3;
constexpr UINT kRemovePresetBase = 100;
// The own layout and three presets.
constexpr INT kMaxPresetChoices = 4;

// Pops `menu` up at the left and bottom edges of `anchor`, owned by the main dialog; the chosen
// command, 0 for none.
UINT TrackBelow(CMenu& menu, const CWnd& anchor, CHaldorDlg& owner) {
    RECT place{};
    anchor.GetWindowRect(&place);
    return static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RETURNCMD, place.left, place.bottom, &owner, nullptr));
}

// Asks for the scene's preset transition time; a negative or empty answer stores 0.
void AskPresetTransitionTime(CHaldorDlg& owner, CVideoPlaceConfig& scene) {
    CInputDlg input(&owner);
    input.m_title = u"Presets Transition";
    input.m_inputText.Format(u"%d", std::max(scene.preset_trtime, 0));
    if (owner.RunModal(input) != IDOK) {
        return;
    }
    const LONG value = ParseLong(input.m_inputText.GetString(), 10);
    scene.preset_trtime = std::max<LONG>(value, 0);
}

}  // namespace

BOOL CPropsDlg::BuildSceneMenu(CMenu& menu) const {
    if (m_view == nullptr || m_view->m_owner == nullptr || !menu.CreatePopupMenu()) {
        return FALSE;
    }
    INT index = 0;
    for (const ComPtr<CVideoPlaceConfig>& scene : m_view->m_owner->presentation.placements) {
        if (scene) {
            const bool current = m_view->m_currentSceneRef == SceneRef(index);
            menu.AppendMenu(MF_STRING | (current ? MF_CHECKED : 0),
                            static_cast<UINT_PTR>(index + 1), scene->name.GetString());
        }
        ++index;
    }
    return TRUE;
}

void CPropsDlg::ShowSceneMenu() {
    CMenu menu;
    if (!BuildSceneMenu(menu)) {
        return;
    }
    const UINT command = TrackBelow(menu, m_sceneNameEdit, *m_view->m_owner);
    if (command > 0) {
        SwitchScene(SceneRef(static_cast<INT>(command) - 1), -1, nullptr, 1);
    }
}

BOOL CPropsDlg::BuildPresetMenu(CMenu& menu, const CVideoPlaceConfig& scene) {
    const INT choices = scene.GetPresetChoiceCount();
    CMenu removeMenu;
    if (!removeMenu.CreatePopupMenu() || !menu.CreatePopupMenu()) {
        return FALSE;
    }
    for (INT choice = 1; choice < choices; ++choice) {
        CString caption;
        caption.Format(u"%d", choice + 1);
        removeMenu.AppendMenu(MF_STRING, kRemovePresetBase + static_cast<UINT>(choice),
                              caption.GetString());
    }
    CString transition;
    if (scene.preset_trtime <= 0) {
        transition = u"Preset transitions (Off)";
    } else {
        transition.Format(u"Preset transitions (%d ms)", scene.preset_trtime);
    }
    menu.AppendMenu(MF_STRING, kPresetTransitionCommand, transition.GetString());
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | (choices >= kMaxPresetChoices ? MF_GRAYED : 0), kAddPresetCommand,
                    u"Add preset");
    menu.AppendMenu(MF_POPUP | (choices <= 1 ? MF_GRAYED : 0),
                    reinterpret_cast<UINT_PTR>(removeMenu.Detach()), u"Remove preset");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kLearnMoreCommand, u"Learn more about presets");
    return TRUE;
}

void CPropsDlg::ShowPresetMenu() {
    if (m_view == nullptr || m_view->m_owner == nullptr) {
        return;
    }
    const ComPtr<CVideoPlaceConfig> scene(m_view->ShownScene());
    CMenu menu;
    if (!scene || !BuildPresetMenu(menu, *scene)) {
        return;
    }
    CHaldorDlg& owner = *m_view->m_owner;
    const UINT command = TrackBelow(menu, m_presetFrame, owner);
    CString sceneId;
    GuidToString(sceneId, scene->id);
    if (command == kPresetTransitionCommand) {
        AskPresetTransitionTime(owner, *scene);
    } else if (command == kAddPresetCommand) {
        // Reading the key adds the preset; its text is not needed.
        CString key;
        key.Format(u"scenenewpreset:%s", sceneId.GetString());
        BSTR answer = nullptr;
        owner.GetProperty(key.GetString(), &answer, kTrustFull);
        SysFreeString(answer);
    } else if (command > kRemovePresetBase) {
        GUID presetId = GUID_NULL;
        CString presetText;
        if (SUCCEEDED(scene->GetPresetIdByIndex(presetId,
                                                static_cast<INT>(command - kRemovePresetBase)))) {
            GuidToString(presetText, presetId);
        }
        CString key;
        key.Format(u"sceneremovepreset:%s", sceneId.GetString());
        owner.SetProperty(key.GetString(), presetText.GetString(), kTrustFull);
    }
}
