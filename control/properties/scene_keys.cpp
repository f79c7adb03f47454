#include "control/properties/scene_keys.h"

#include <climits>
#include <string_view>
#include <vector>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "common/util/text_split.h"
#include "control/properties/field_key_handlers.h"
#include "control/properties/key_argument.h"
#include "control/properties/scene_config_keys.h"
#include "dialogs/props_dlg.h"
#include "dialogs/scene_button_colours.h"
#include "items/item_groups.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "platform/com/error_info.h"
#include "scenes/haldor_view.h"
#include "scenes/scene_config.h"

namespace scene_keys {

constexpr PropertyKey kSceneName = u"scenename:";
constexpr PropertyKey kSceneConfigurationKeys[] = {u"sceneconfig:", u"sceneconfign:",
                                                   u"sceneconfigstats:"};

CString Argument(const PropertyCall& call) {
    return KeyArgument(call.key);
}

// `hr` for a text that names no scene, with why: a number beyond the listed scenes, or a text
// that is no reference at all.
HRESULT NoSuchScene(const CHaldorDlg& dialog, const CString& text, HRESULT hr) {
    const std::size_t count = dialog.presentation.placements.size();
    CString listed;
    if (count == 0) {
        listed = u"the presentation has no scenes";
    } else {
        listed.Format(u"the presentation's scenes are 0 to %u", static_cast<UINT>(count - 1));
    }
    LONGLONG number = 0;
    CString why;
    if (ParseWholeInteger(text.str(), 0, LLONG_MAX, &number) == WholeNumber::kNumber) {
        why.Format(u"there is no scene %s: %s", text.GetString(), listed.GetString());
    } else {
        why.Format(
            u"\"%s\" names no scene: a scene is named by its number (%s), its id in "
            u"braces, or \"i\" and an internal scene's id",
            text.Left(200).GetString(), listed.GetString());
    }
    return haldor::com::FailBecause(hr, why.str());
}

// The scene the key's argument names, without creating one: the parse failure unchanged,
// E_INVALIDARG for a reference that names no scene.
HRESULT FindScene(CHaldorDlg& dialog, const CString& text, SceneRef& ref,
                  ComPtr<CVideoPlaceConfig>& scene) {
    HRESULT hr = dialog.presentation.ParseSceneRef(ref, text.GetString());
    if (SUCCEEDED(hr)) {
        hr = dialog.presentation.GetScene(scene, ref);
    }
    if (FAILED(hr)) {
        return NoSuchScene(dialog, text, hr);
    }
    return scene ? S_OK : NoSuchScene(dialog, text, E_INVALIDARG);
}

HRESULT FindArgumentScene(CHaldorDlg& dialog, const PropertyCall& call,
                          ComPtr<CVideoPlaceConfig>& scene) {
    SceneRef ref;
    return FindScene(dialog, Argument(call), ref, scene);
}

CString GuidText(REFGUID id) {
    CString text;
    GuidToString(text, id);
    return text;
}

// The view the key's argument names (view 0 without one), switched with the call's transition
// unless `withTransition` is false.
template <bool withTransition>
HRESULT SceneOfView(CHaldorDlg& dialog, PropertyCall& call) {
    const CString argument = Argument(call);
    const LONG index = argument.IsEmpty() ? 0 : ParseLong(argument.str(), 10);
    if (index < 0 || static_cast<std::size_t>(index) >= dialog.m_views.size()) {
        return E_INVALIDARG;
    }
    CHaldorView& view = *dialog.m_views[static_cast<std::size_t>(index)];
    if (call.read) {
        call.value = FormatSceneRefText(view.m_currentSceneRef);
        return S_OK;
    }
    SceneRef ref;
    ComPtr<CVideoPlaceConfig> scene;
    HRESULT hr = dialog.presentation.ParseSceneRef(ref, call.value.GetString());
    if (FAILED(hr)) {
        return NoSuchScene(dialog, call.value, hr);
    }
    // No scene (-1) is a scene a view may show.
    if (ref.number != SceneRef::kNone && FAILED(dialog.presentation.GetScene(scene, ref))) {
        return NoSuchScene(dialog, call.value, E_INVALIDARG);
    }
    if (view.m_scenePanel == nullptr) {
        return E_UNEXPECTED;
    }
    view.m_scenePanel->SwitchScene(
        ref, -1, call.transition.IsEmpty() ? nullptr : call.transition.GetString(),
        withTransition ? 1 : 0);
    return S_OK;
}

HRESULT SceneCount(CHaldorDlg& dialog, PropertyCall& call) {
    call.value.Format(u"%d", static_cast<INT>(dialog.presentation.placements.size()));
    return S_OK;
}

// Every panel's scene buttons take the colours the scene limit gives them.
void RecolourSceneButtons(CHaldorDlg& dialog) {
    for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
        if (view->m_scenePanel) {
            ApplySceneButtonColours(*view->m_scenePanel, dialog.m_settings.m_sceneMaxCount);
        }
    }
}

// After the limit changed: views beyond it go back to scene 0 (the program view) or to none,
// the buttons beyond it are coloured as disabled, and scene-reference items whose scene went
// beyond the limit, or came back within it, reload.
void LimitScenes(CHaldorDlg& dialog) {
    const INT limit = dialog.m_settings.m_sceneMaxCount;
    for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
        if (limit > 0 && view->m_currentSceneRef.number >= limit && view->m_scenePanel) {
            const SceneRef fallback(view->m_number == 0 ? 0 : SceneRef::kNone);
            view->m_scenePanel->SwitchScene(fallback, -1, nullptr, 1);
        }
    }
    RecolourSceneButtons(dialog);
    dialog.presentation.ResolveSceneReferenceItems();
}

HRESULT SceneMaxCount(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value.Format(u"%d", dialog.m_settings.m_sceneMaxCount);
        return S_OK;
    }
    dialog.m_settings.m_sceneMaxCount = ParseLong(call.value.str(), 10);
    LimitScenes(dialog);
    return S_OK;
}

HRESULT SceneDisabledButtonColours(CHaldorDlg& dialog, PropertyCall& call) {
    std::vector<COLORREF> colours;
    ForEachPiece(call.value.str(), u',', [&colours](std::u16string_view piece) {
        colours.push_back(static_cast<COLORREF>(ParseInt64(piece, 10)));
        return colours.size() < kMaxDisabledSceneButtonColours;
    });
    SetDisabledSceneButtonColours(colours);
    RecolourSceneButtons(dialog);
    return S_OK;
}

HRESULT SceneName(CHaldorDlg& dialog, PropertyCall& call) {
    SceneRef ref;
    ComPtr<CVideoPlaceConfig> scene;
    if (const HRESULT hr = FindScene(dialog, Argument(call), ref, scene); FAILED(hr)) {
        return hr;
    }
    if (call.read) {
        call.value = scene->name;
        return S_OK;
    }
    dialog.SaveAllViewSourceStates();
    scene->name = call.value;
    dialog.presentation.RenameScene(ref, scene.Get());
    dialog.RefreshAllPropsPanels();
    dialog.SerializeSceneConfig();
    dialog.SaveSettings();
    return S_OK;
}

HRESULT SceneThumbnail(CHaldorDlg& dialog, PropertyCall& call) {
    ComPtr<CVideoPlaceConfig> scene;
    if (const HRESULT hr = FindArgumentScene(dialog, call, scene); FAILED(hr)) {
        return hr;
    }
    call.value = scene->GetThumbnail();
    return S_OK;
}

// "sceneshot:" + scene + ":" + width + "," + height.
HRESULT SceneShot(CHaldorDlg& dialog, PropertyCall& call) {
    std::vector<CString> pieces;
    SplitStringToVector(pieces, call.key.GetString(), u':');
    if (pieces.size() < 3) {
        return E_INVALIDARG;
    }
    std::vector<CString> size;
    SplitStringToVector(size, pieces[2].GetString(), u',');
    if (size.size() < 2) {
        return E_INVALIDARG;
    }
    SceneRef ref;
    ComPtr<CVideoPlaceConfig> scene;
    if (const HRESULT hr = FindScene(dialog, pieces[1], ref, scene); FAILED(hr)) {
        return hr;
    }
    return scene->TakeSnapshot(call.value, ParseLong(size[0].str(), 10),
                               ParseLong(size[1].str(), 10));
}

HRESULT SceneIsEmpty(CHaldorDlg& dialog, PropertyCall& call) {
    ComPtr<CVideoPlaceConfig> scene;
    if (const HRESULT hr = FindArgumentScene(dialog, call, scene); FAILED(hr)) {
        return hr;
    }
    dialog.SaveAllViewSourceStates();
    call.value.Format(u"%d", scene->items.empty() ? 1 : 0);
    return S_OK;
}

// A write takes only a GUID that no other scene goes by: scene references name scenes by id, so
// a text that is no GUID (which would give every such scene the all-zero id) or another scene's
// id would make them name the wrong scene. The id stays as it was then.
HRESULT SceneId(CHaldorDlg& dialog, PropertyCall& call) {
    SceneRef ref;
    ComPtr<CVideoPlaceConfig> scene;
    if (const HRESULT hr = FindScene(dialog, Argument(call), ref, scene); FAILED(hr)) {
        return hr;
    }
    if (call.read) {
        call.value = GuidText(scene->id);
        return S_OK;
    }
    GUID id = GUID_NULL;
    if (FAILED(IIDFromString(call.value.Trim().GetString(), &id)) || id == GUID_NULL) {
        return E_INVALIDARG;
    }
    const ComPtr<CVideoPlaceConfig> holder =
        dialog.presentation.FindSceneById(GuidText(id).GetString());
    if (holder && holder.Get() != scene.Get()) {
        return E_INVALIDARG;
    }
    const GUID old = scene->id;
    scene->id = id;
    dialog.presentation.FireSceneIdChange(ref, old, id);
    return S_OK;
}

HRESULT SceneIndex(CHaldorDlg& dialog, PropertyCall& call) {
    SceneRef ref;
    if (const HRESULT hr = dialog.presentation.ParseSceneRef(ref, Argument(call).GetString());
        FAILED(hr)) {
        return hr;
    }
    call.value = FormatSceneRefText(ref);
    return S_OK;
}

HRESULT ScenePresetList(CHaldorDlg& dialog, PropertyCall& call) {
    ComPtr<CVideoPlaceConfig> scene;
    if (const HRESULT hr = FindArgumentScene(dialog, call, scene); FAILED(hr)) {
        return hr;
    }
    std::vector<GUID> ids;
    scene->GetPresets(ids);
    call.value.Empty();
    for (const GUID& id : ids) {
        if (!call.value.IsEmpty()) {
            call.value += u",";
        }
        call.value += GuidText(id);
    }
    return S_OK;
}

// The GUID a preset key's value names; the all-zero GUID (the scene's own layout) for a text
// that is no GUID.
GUID PresetIdOf(const CString& value) {
    GUID id = GUID_NULL;
    IIDFromString(value.GetString(), &id);
    return id;
}

HRESULT ScenePreset(CHaldorDlg& dialog, PropertyCall& call) {
    ComPtr<CVideoPlaceConfig> scene;
    if (const HRESULT hr = FindArgumentScene(dialog, call, scene); FAILED(hr)) {
        return hr;
    }
    if (call.read) {
        call.value = GuidText(scene->preset_id);
        return S_OK;
    }
    return scene->ApplyPreset(PresetIdOf(call.value));
}

// A read makes a preset: its id is the value.
HRESULT SceneNewPreset(CHaldorDlg& dialog, PropertyCall& call) {
    ComPtr<CVideoPlaceConfig> scene;
    if (const HRESULT hr = FindArgumentScene(dialog, call, scene); FAILED(hr)) {
        return hr;
    }
    GUID id = GUID_NULL;
    if (const HRESULT hr = scene->AddPreset(&id); FAILED(hr)) {
        return hr;
    }
    call.value = GuidText(id);
    return S_OK;
}

HRESULT SceneRemovePreset(CHaldorDlg& dialog, PropertyCall& call) {
    ComPtr<CVideoPlaceConfig> scene;
    if (const HRESULT hr = FindArgumentScene(dialog, call, scene); FAILED(hr)) {
        return hr;
    }
    return scene->RemovePreset(PresetIdOf(call.value));
}

// A field of the scene the key's argument names.
template <auto field>
HRESULT SceneNumber(CHaldorDlg& dialog, PropertyCall& call) {
    ComPtr<CVideoPlaceConfig> scene;
    if (const HRESULT hr = FindArgumentScene(dialog, call, scene); FAILED(hr)) {
        return hr;
    }
    if (call.read) {
        call.value.Format(u"%d", (*scene).*field);
    } else {
        (*scene).*field = ParseLong(call.value.str(), 10);
    }
    return S_OK;
}

template <auto field>
HRESULT SceneText(CHaldorDlg& dialog, PropertyCall& call) {
    ComPtr<CVideoPlaceConfig> scene;
    if (const HRESULT hr = FindArgumentScene(dialog, call, scene); FAILED(hr)) {
        return hr;
    }
    if (call.read) {
        call.value = (*scene).*field;
    } else {
        (*scene).*field = call.value;
    }
    return S_OK;
}

// The grouping queries: "<key>:" + scene + ":" + item list, exactly three pieces.
HRESULT SplitGroupQuery(CHaldorDlg& dialog, const PropertyCall& call,
                        ComPtr<CVideoPlaceConfig>& scene, CString& list) {
    std::vector<CString> pieces;
    SplitStringToVector(pieces, call.key.GetString(), u':');
    if (pieces.size() != 3) {
        return E_INVALIDARG;
    }
    SceneRef ref;
    if (const HRESULT hr = FindScene(dialog, pieces[1], ref, scene); FAILED(hr)) {
        return hr;
    }
    list = pieces[2];
    return S_OK;
}

// 1 when the scene's check of the list answers S_OK, 2 when the list covers a whole group.
template <HRESULT (*check)(CVideoPlaceConfig*, const WCHAR*, INT), INT flag>
HRESULT SceneCanGroup(CHaldorDlg& dialog, PropertyCall& call) {
    ComPtr<CVideoPlaceConfig> scene;
    CString list;
    if (const HRESULT hr = SplitGroupQuery(dialog, call, scene, list); FAILED(hr)) {
        return hr;
    }
    const HRESULT answer = check(scene.Get(), list.GetString(), flag);
    call.value.Format(u"%d", answer == S_OK ? 1 : answer == S_LIST_COVERS_GROUP ? 2 : 0);
    return S_OK;
}

// The id of the group the scene finds for the list; empty when it finds none.
template <bool inList>
HRESULT SceneFindGroup(CHaldorDlg& dialog, PropertyCall& call) {
    ComPtr<CVideoPlaceConfig> scene;
    CString list;
    if (const HRESULT hr = SplitGroupQuery(dialog, call, scene, list); FAILED(hr)) {
        return hr;
    }
    ComPtr<CVideoItem> group;
    HRESULT found = E_INVALIDARG;
    if constexpr (inList) {
        std::vector<ComPtr<CVideoItem>> members;
        found = scene->ResolveGroupItemList(group, members, list.GetString(), 0);
    } else {
        found = scene->FindGroupOf(group, list.GetString());
    }
    call.value = SUCCEEDED(found) && group ? GuidText(group->id) : CString();
    return S_OK;
}

// In the order keys are matched: the first row that takes a key serves it.
constexpr KeyRow kRows[] = {
    {u"scene", KeyMatch::kWholeOrArgument, kTrustScenes, kTrustScenes, SceneOfView<true>,
     u"scene[:N]: view N's current scene; a write switches to it with the transition"},
    {u"scenen:", KeyMatch::kPrefix, kTrustScenes, kTrustScenes, SceneOfView<false>,
     u"scenen:N: view N's current scene; a write cuts to it"},
    {u"scenecount", KeyMatch::kWhole, kAnyLevel, kNoDirection, SceneCount,
     u"the number of listed scenes"},
    {u"scenemaxcount", KeyMatch::kWhole, kAnyLevel, kTrustFull, SceneMaxCount,
     u"the most scenes that may be shown (0 for no limit)"},
    {u"scenedisabledbtnclr", KeyMatch::kWhole, kNoDirection, kTrustFull, SceneDisabledButtonColours,
     u"the first colours of the scene buttons beyond the limit"},
    {kSceneName, KeyMatch::kPrefix, kTrustBrowser, kTrustFull, SceneName,
     u"scenename:SCENE: the scene's name"},
    {u"sceneconfig", KeyMatch::kWhole, kTrustBrowser, kTrustScenes, WholePresentationKey,
     u"the whole presentation as XML; a write loads one"},
    {u"sceneconfig:", KeyMatch::kPrefix, kTrustBrowser, kTrustScenes, SceneConfigurationKey,
     u"sceneconfig:SCENE: the scene as XML; a write replaces it, keeping running sources"},
    {u"sceneconfign:", KeyMatch::kPrefix, kTrustBrowser, kTrustScenes, SceneConfigurationKey,
     u"sceneconfign:SCENE: the same as sceneconfig:SCENE"},
    {u"sceneconfigstats:", KeyMatch::kPrefix, kTrustBrowser, kNoDirection, SceneStatisticsKey,
     u"sceneconfigstats:SCENE: the scene as XML with its render counters"},
    {u"scenevalidate", KeyMatch::kWhole, kNoDirection, kTrustScenes, ValidateAllScenesKey,
     u"a write renews item ids that an earlier item of any scene holds"},
    {u"scenevalidate:", KeyMatch::kPrefix, kNoDirection, kTrustScenes, ValidateSceneKey,
     u"scenevalidate:SCENE: a write renews the scene's item ids that collide"},
    {u"scenethumbnail:", KeyMatch::kPrefix, kAnyLevel, kNoDirection, SceneThumbnail,
     u"scenethumbnail:SCENE: the scene's 320x180 thumbnail, base64 JPEG"},
    {u"scenethumbnailenable", KeyMatch::kWhole, kTrustFull, kTrustFull,
     BooleanKey<&CHaldorDlg::m_settings, &CSettings::m_sceneThumbnails>,
     u"whether scene thumbnails are kept"},
    {u"sceneshot:", KeyMatch::kPrefix, kAnyLevel, kNoDirection, SceneShot,
     u"sceneshot:SCENE:W,H: a snapshot of the scene at that size, base64 JPEG"},
    {u"sceneisempty:", KeyMatch::kPrefix, kTrustBrowser, kNoDirection, SceneIsEmpty,
     u"sceneisempty:SCENE: 1 when the scene holds no item"},
    {u"scenedrag", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SignedKey<&CHaldorDlg::m_settings, &CSettings::m_sceneDragging>,
     u"how scene buttons may be dragged"},
    {u"sceneid:", KeyMatch::kPrefix, kAnyLevel, kAnyLevel, SceneId,
     u"sceneid:SCENE: the scene's id; a write gives it another GUID no scene has"},
    {u"sceneidx:", KeyMatch::kPrefix, kAnyLevel, kNoDirection, SceneIndex,
     u"sceneidx:SCENE: the scene reference as parsed"},
    {u"scenepresetlist:", KeyMatch::kPrefix, kAnyLevel, kNoDirection, ScenePresetList,
     u"scenepresetlist:SCENE: the ids of the scene's presets, comma-separated"},
    {u"scenepreset:", KeyMatch::kPrefix, kAnyLevel, kTrustScenes, ScenePreset,
     u"scenepreset:SCENE: the scene's current preset id; a write applies a preset"},
    {u"scenenewpreset:", KeyMatch::kPrefix, kTrustScenes, kNoDirection, SceneNewPreset,
     u"scenenewpreset:SCENE: a read makes a preset and gives its id"},
    {u"sceneremovepreset:", KeyMatch::kPrefix, kNoDirection, kTrustScenes, SceneRemovePreset,
     u"sceneremovepreset:SCENE: a write removes the preset of that id"},
    {u"scenepresettransitiontime:", KeyMatch::kPrefix, kAnyLevel, kTrustScenes,
     SceneNumber<&CVideoPlaceConfig::preset_trtime>,
     u"scenepresettransitiontime:SCENE: milliseconds of a change of preset"},
    {u"scenepresettransitionfunc:", KeyMatch::kPrefix, kAnyLevel, kTrustScenes,
     SceneText<&CVideoPlaceConfig::preset_trfunc>,
     u"scenepresettransitionfunc:SCENE: the easing curve of a change of preset"},
    {u"scenetransitionid:", KeyMatch::kPrefix, kAnyLevel, kTrustScenes,
     SceneText<&CVideoPlaceConfig::trid>, u"scenetransitionid:SCENE: the scene's own transition"},
    {u"scenetransitiontime:", KeyMatch::kPrefix, kAnyLevel, kTrustScenes,
     SceneNumber<&CVideoPlaceConfig::trtime>,
     u"scenetransitiontime:SCENE: milliseconds of the scene's own transition"},
    {u"scenecanaddgroup:", KeyMatch::kPrefix, kAnyLevel, kNoDirection,
     SceneCanGroup<CanGroupItems, 0>, u"scenecanaddgroup:SCENE:IDS: 1 when the items can group"},
    {u"scenecanaddtogroup:", KeyMatch::kPrefix, kAnyLevel, kNoDirection,
     SceneCanGroup<CanGroupItems, 1>,
     u"scenecanaddtogroup:SCENE:IDS: 1 when the items can join the listed group"},
    {u"scenecanremovefromgroup:", KeyMatch::kPrefix, kAnyLevel, kNoDirection,
     SceneCanGroup<CanUngroupItems, 0>,
     u"scenecanremovefromgroup:SCENE:IDS: 1 when the items can leave their group, 2 for all"},
    {u"scenecanremovefromgroupall:", KeyMatch::kPrefix, kAnyLevel, kNoDirection,
     SceneCanGroup<CanUngroupItems, 1>,
     u"scenecanremovefromgroupall:SCENE:IDS: 1 when the group can be dissolved, 2 for all"},
    {u"scenefindgroup:", KeyMatch::kPrefix, kAnyLevel, kNoDirection, SceneFindGroup<false>,
     u"scenefindgroup:SCENE:IDS: the id of the group that holds every item"},
    {u"scenefindgroupinlist:", KeyMatch::kPrefix, kAnyLevel, kNoDirection, SceneFindGroup<true>,
     u"scenefindgroupinlist:SCENE:IDS: the id of the group the list names"},
};

// What must be answered before the level: the scene reference of "scenename:" (parsed and
// looked up) and of the scene configuration keys (parsed: a write makes a missing scene).
HRESULT CheckSceneBeforeLevel(CHaldorDlg& dialog, const PropertyCall& call) {
    const PropertyKey key = call.key.str();
    if (key.starts_with(kSceneName)) {
        SceneRef ref;
        ComPtr<CVideoPlaceConfig> scene;
        return FindScene(dialog, Argument(call), ref, scene);
    }
    for (const PropertyKey prefix : kSceneConfigurationKeys) {
        if (key.starts_with(prefix)) {
            SceneRef ref;
            return dialog.presentation.ParseSceneRef(ref, Argument(call).GetString());
        }
    }
    return S_OK;
}

}  // namespace scene_keys

bool IsSceneKey(PropertyKey key) {
    return key.starts_with(u"scene");
}

std::span<const KeyRow> SceneKeyRows() {
    return scene_keys::kRows;
}

HRESULT DispatchSceneKeys(CHaldorDlg& dialog, PropertyCall& call) {
    if (const HRESULT hr = scene_keys::CheckSceneBeforeLevel(dialog, call); FAILED(hr)) {
        return hr;
    }
    return DispatchKeyTable(scene_keys::kRows, dialog, call);
}
