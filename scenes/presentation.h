// The presentation: the ordered scenes the user works on, the scene the first view opens with,
// the camera settings of the devices its scenes use and the script properties that pages and
// plug-ins store in it. The main dialog holds it; presentation_file.h reads and writes it as a
// file.
#pragma once

#include <list>
#include <map>
#include <vector>

#include "common/xml/serialize_node.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"
#include "records/presentation_camera.h"
#include "scenes/presentation_text_memory.h"
#include "scenes/scene_config.h"
#include "scenes/scene_ref.h"

class CHaldorDlg;
class CVideoItem;
class CVideoSource;

// One group of script properties, as a "scriptproperty" element.
class CGlobalScriptProperties : public CXMLSerializable {
public:
    CGlobalScriptProperties() = default;
    CGlobalScriptProperties(const CGlobalScriptProperties&) = default;
    CGlobalScriptProperties& operator=(const CGlobalScriptProperties&) = default;
    CGlobalScriptProperties(CGlobalScriptProperties&&) = default;
    CGlobalScriptProperties& operator=(CGlobalScriptProperties&&) = default;
    ~CGlobalScriptProperties() = default;

    // One "presproperty" child per property, in ascending ordinal order of the names, the name
    // in "__map_id" and the value as the element's text. Gives the map exchange's result.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    std::map<CString, CString> presproperty;  // value by property name
};

class CVideoPlacementXML : public CXMLSerializable {
public:
    CVideoPlacementXML() = default;
    CVideoPlacementXML(const CVideoPlacementXML&) = delete;
    CVideoPlacementXML& operator=(const CVideoPlacementXML&) = delete;
    // Empties the collections before their scenes go (scenes/scene_list.cpp).
    ~CVideoPlacementXML() override;

    // The root element "configuration": "cur", one "placement" child per scene, the "global"
    // element, one "scriptproperty" child per group. Reading replaces every scene, the camera
    // settings (emptied when "global" is missing or fails) and the script properties, then hands
    // the owner down to the scenes and their items and sources. True when the scenes and the
    // script properties exchanged.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    // Adds the nested scene of a group source to the nested scenes, counted, unless that very
    // scene is listed already.
    void RegisterNestedScene(CVideoPlaceConfig* scene);
    // Removes every entry of that very scene from the nested scenes; nothing when not listed.
    void UnregisterNestedScene(CVideoPlaceConfig* scene);

    // Reads a scene reference text, as pages and commands write one:
    // - a braced GUID (either case): the scene with that id, searched in the listed scenes in
    //   order, then the internal scenes in map order, then the nested scenes; a listed scene
    //   gives its position, an internal scene kById with its map key, a nested scene kNone;
    //   kSceneRefNotFound when no scene has it;
    // - "i" and an id (possibly empty): kById with that id, looked up later;
    // - otherwise a decimal number after optional white space and sign, anything after it
    //   ignored; E_INVALIDARG when there is no number or it is below kNone.
    // A null text gives E_INVALIDARG. `ref` is written only on success.
    HRESULT ParseSceneRef(SceneRef& ref, const WCHAR* text) const;
    // The scene `ref` names, without creating one: a listed scene by position (E_INVALIDARG at
    // or beyond the count), none for kNone (S_OK), the internal scene of the id (E_INVALIDARG
    // when there is none). `scene` is released first.
    HRESULT GetScene(ComPtr<CVideoPlaceConfig>& scene, const SceneRef& ref) const;
    // ParseSceneRef, then GetScene: the scene a reference text names, without creating one. A
    // parse failure is returned unchanged.
    HRESULT GetSceneByRef(ComPtr<CVideoPlaceConfig>& scene, const WCHAR* text) const;
    // Whether scene-reference sources may show the scene a text names: a listed scene at or
    // beyond the owner's maximum scene count ("scenemaxcount", below 1 for none) counts as
    // absent. Texts that do not parse, and internal and nested scenes, are always allowed.
    bool IsSceneRefAllowed(const WCHAR* text) const;
    // The scene a scene-reference source with this text shows: the scene GetSceneByRef finds
    // when IsSceneRefAllowed allows it; none otherwise (also when the text does not parse).
    ComPtr<CVideoPlaceConfig> GetReferencedScene(const WCHAR* text) const;
    // "Scene: " and the name of the scene a reference text names; nothing after the blank when
    // the text names no scene.
    void FormatSceneTitleByRef(CString& title, const WCHAR* text) const;

    // ---- The scene list (scene_list.cpp) ----

    // The scene `ref` names; with `create`, a listed scene beyond the count makes the list grow
    // to it (E_INVALIDARG when that would pass kMaxCreatedSceneCount), kNone gives a new
    // unlisted scene and an absent internal id a new internal scene, each announced with
    // "OnSceneAdd". Without `create` as the const GetScene. `scene` is released first.
    HRESULT GetScene(ComPtr<CVideoPlaceConfig>& scene, const SceneRef& ref, bool create);
    HRESULT GetSceneByRef(ComPtr<CVideoPlaceConfig>& scene, const WCHAR* text, bool create);
    // The list entry or map entry that holds the scene `ref` names, so that two scenes can be
    // exchanged in place; null for kNone or an absent id. E_INVALIDARG beyond the count,
    // E_POINTER for no `slot`.
    HRESULT GetSceneSlot(ComPtr<CVideoPlaceConfig>** slot, const SceneRef& ref);
    // Appends "Scene %d" scenes, each announced with "OnSceneAdd", until the list holds `count`.
    // E_INVALIDARG, with nothing appended, when that would take the list beyond
    // kMaxCreatedSceneCount; a list that already holds more (a loaded presentation) is left
    // alone. A failure to make a scene is returned; the scenes appended before it stay.
    HRESULT EnsureSceneCount(INT count);
    // A new unlisted scene bound to the owner; nothing announced.
    HRESULT CreateScene(ComPtr<CVideoPlaceConfig>& scene);
    // The first item with that GUID in the listed, then the internal, then (when asked) the
    // nested scenes' own item lists. S_OK and none when nothing matches.
    HRESULT FindItemByGuid(ComPtr<CVideoItem>& item, REFGUID guid, bool includeNested) const;
    HRESULT FindItemById(ComPtr<CVideoItem>& item, const WCHAR* text, bool includeNested) const;
    // Takes the item out of whichever scene holds it and binds it to the default scene.
    HRESULT RemoveItemFromAllScenes(CVideoItem* item);
    // Every scene of the presentation in the order lookups walk them: listed, internal, nested.
    template <class Visit>
    void ForEachScene(Visit visit) const {
        for (const ComPtr<CVideoPlaceConfig>& scene : placements) {
            visit(scene.Get());
        }
        for (const auto& entry : internalScenes) {
            visit(entry.second.Get());
        }
        for (const ComPtr<CVideoPlaceConfig>& scene : nestedScenes) {
            visit(scene.Get());
        }
    }

    // The scene whose id the braced GUID text gives, among the listed, internal and nested
    // scenes in that order; none when the text is no GUID or no scene has it.
    ComPtr<CVideoPlaceConfig> FindSceneById(const WCHAR* text) const;
    // The group source whose nested scene `scene` is, found through the items of every scene;
    // none for a scene that no group shows (a listed or internal scene).
    CVideoSource* FindGroupSourceOf(const CVideoPlaceConfig& scene) const;

    // ---- Scene events (scene_events.cpp) ----

    // Each event goes to the shell page and the automation clients through the owner's
    // notification queue (nothing without an owner) as "AppOnEvent(name, second, arguments)";
    // see scene_events.cpp for the texts. E_OUTOFMEMORY when a text cannot be made.

    // "OnSceneAdd" (after re-resolving the scene-reference items) or "OnSceneDelete" for the
    // scene `ref` names; E_FAIL, nothing raised, for no scene.
    HRESULT FireSceneAddOrDelete(const SceneRef& ref, CVideoPlaceConfig* scene, bool add);
    // After a scene took a new id: re-resolves the scene-reference items, rebuilds the render
    // objects of the scene `ref` names (their engine ids carry the id), raises "OnSceneIdChange".
    HRESULT FireSceneIdChange(const SceneRef& ref, REFGUID oldId, REFGUID newId);
    // A scene object replaced another under `ref`: FireSceneIdChange with both ids. Without
    // both scenes it re-resolves and rebuilds as FireSceneIdChange does, raises nothing and
    // answers E_FAIL.
    HRESULT NotifySceneReplaced(const SceneRef& ref, CVideoPlaceConfig* oldScene,
                                CVideoPlaceConfig* newScene);
    // After `scene` took a new name: scene-reference items that name it take the new title,
    // then "OnSceneNameChange". S_OK.
    HRESULT RenameScene(const SceneRef& ref, CVideoPlaceConfig* scene);
    // After listed scenes were moved or swapped: re-resolves, then "OnSceneOrderChange".
    HRESULT NotifySceneOrderChange();
    // After a scene was deleted: re-resolves. S_OK.
    HRESULT UpdateSceneReferences();
    // Lets every scene-reference item show the scene its reference names now: a running item
    // whose target changed reloads its source and its scene is told of the change; an idle one
    // takes the target's title as its name. The views that show a scene with such an item
    // rebuild their sources lists, and the views' scene numbers are checked against the list.
    void ResolveSceneReferenceItems();

    // The scene the first view shows, numbered from 0; -1 for none.
    INT cur = 0;
    // The listed scenes in the order the user sees them; scene numbers are positions here.
    std::list<ComPtr<CVideoPlaceConfig>> placements;
    CVideoPlaceGlobal global;  // camera settings per capture device
    // Script property groups by key, in ascending ordinal order.
    std::map<CString, CGlobalScriptProperties> scriptproperty;

    // Not persisted.
    CHaldorDlg* owner = nullptr;  // the main dialog, which sets it
    // Scenes that pages and scripts made under an id of their own; never listed. Ordered by the
    // ids' UTF-16 code units, case-sensitive.
    std::map<CString, ComPtr<CVideoPlaceConfig>> internalScenes;
    // The unlisted placeholder scene that every item detached from its scene is bound to.
    ComPtr<CVideoPlaceConfig> defaultScene;
    // The nested scenes of group sources, each listed once. Group sources keep it in step when
    // they are read or change kind.
    std::vector<ComPtr<CVideoPlaceConfig>> nestedScenes;
    // Memory the presentation's text and its scenes' configurations are written and read in.
    PresentationTextMemory textMemory;

    // ---- scene-list: start-up and lookup helpers ----

    // The most listed scenes a create (GetScene, EnsureSceneCount) may make the list hold.
    // Scene numbers come from pages and commands; without a bound one number could make
    // millions of scenes and exhaust memory, and every scene added re-resolves every
    // scene-reference item, so the work grows with the square of the count.
    static constexpr INT kMaxCreatedSceneCount = 1000;

    // For the dialog's initialisation: the listed and internal scenes emptied, "Scene 1" made
    // (announced) and a new default scene, marked placeholder. The first failure is returned.
    HRESULT InitialiseSceneList();

    // Whether a reference may be shown under the owner's maximum scene count ("scenemaxcount",
    // below 1 for none): a listed scene at or beyond it may not; no scene and the scenes named by
    // id always may.
    bool IsWithinSceneLimit(const SceneRef& ref) const;

private:
    // The one lookup behind GetScene and GetSceneSlot: the list entry or map entry that holds
    // the scene `ref` names; null for kNone and for an id no internal scene has. E_INVALIDARG
    // for a position at or beyond the count.
    HRESULT FindSceneSlot(const SceneRef& ref, const ComPtr<CVideoPlaceConfig>*& slot) const;
};
