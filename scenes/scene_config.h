// The scene: a named collection of placed items, with its own optional transition and a set of
// named presets (alternative layouts of the same items). This header holds its persisted fields
// and its exchange, the "placement" element: a child of the presentation's root, the nested scene
// of a group source inside its item element, or the root of a one-scene document.
//
// Ownership. Scenes, items and sources form one tree of counted references:
//
//   scene --counted--> item --counted--> source --counted--> nested scene --> item --> ...
//     ^                 |
//     +-- not counted --+   (the item's scene)
//
// - A scene holds a counted reference to each of its items (`items`).
// - An item holds a counted reference to the source it shows (items/video_item.h) and a plain
//   pointer to the scene that holds it; the scene clears that pointer in the items it still
//   holds when it goes.
// - A source holds a counted reference to its nested scene for its whole life
//   (sources/video_source.h); a group source shows it, other kinds keep it empty.
// - Owners (the main dialog) are never counted: the dialog outlives the model it owns.
//
// So releasing the presentation's scenes frees the whole tree, groups at any depth included. A
// nested scene must never hold, at any depth, an item that shows the source owning that scene:
// the references would form a loop that is never freed.
#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>
#include <vector>

#include "common/xml/serialize_node.h"
#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"
#include "records/item_packed_texts.h"
#include "scenes/scene_preset.h"

class CCritSec;
class CHaldorDlg;
class CVideoItem;
struct IRenderObject;

class CVideoPlaceConfig : public ComObject<IXMLSerializable> {
public:
    // No items or presets, a new id.
    CVideoPlaceConfig();
    ~CVideoPlaceConfig() override;

    // The "placement" element: the attributes, the statistics only while the node's options hold
    // "stats", one "item" child per item, one "preset" child per preset. Reading replaces the
    // items and presets with new objects, points the items at this scene and always sets the id
    // (to a new one when the element has none). True when both lists exchanged; the attributes
    // after them are exchanged in any case.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    CString name;
    GUID id = GUID_NULL;  // what scene references name the scene by
    // The current scene preset; all zero for the scene's own layout.
    GUID preset_id = GUID_NULL;
    INT preset_trtime = 0;  // milliseconds of a change of preset
    CString preset_trfunc;  // easing curve of that change; linear when no curve has the name
    INT defpos = 0;         // kept with the scene and written back unchanged
    INT64 FramesRendered = 0;
    INT64 FramesPresented = 0;
    // In list order. Changed under the owner's render lock: the render thread reads the items of
    // the scenes the views show when it rebuilds their workspaces.
    std::list<ComPtr<CVideoItem>> items;
    std::list<ComPtr<CScenePreset>> presets;  // in list order
    // The scene's own transition; when empty the presentation-wide one applies and trtime is
    // ignored.
    CString trid;
    INT trtime = 0;

    CHaldorDlg* owner = nullptr;  // the main dialog the scene belongs to; none for a new scene

    // Makes `dialog` the scene's owner and hands it to every listed item, which points back at
    // this scene and passes the owner on to its source and nested scene: so it reaches groups at
    // any depth. Nothing for no dialog.
    void SetOwnerDialog(CHaldorDlg* dialog);

    // "scene-obj-{GUID}": the render engine's id of the scene's items object, which group and
    // scene-reference sources show (scene_engine_objects.cpp).
    CString GetObjectsEngineId() const;

    // The item of this scene whose group source shows `heldScene`; null when none.
    const CVideoItem* FindSceneSourceItemFor(const CVideoPlaceConfig& heldScene) const;

    // ---- Presets (scene_presets.cpp, scene_preset_switch.cpp) ----
    //
    // Preset numbers: 0 is the scene's own layout (the null GUID), n is the n-th preset of the
    // list. Pages and the scene panel name presets by number or by GUID.

    // Appends a new preset named "Preset %d" with the preset count + 2 (the own layout counts as
    // the first) and hands out its GUID (`id` may be null). S_OK, the failure of making it, or
    // HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_QUOTA) when the scene holds kMaxScenePresets already.
    HRESULT AddPreset(GUID* id);
    // Drops the preset `id`; the scene goes back to its own layout when it was current. When no
    // preset has that GUID, the items drop every preset record that names none of the scene's
    // presets (left by files or copies) and the answer is E_INVALIDARG.
    HRESULT RemovePreset(REFGUID id);
    INT GetPresetChoiceCount() const;
    // E_INVALIDARG for a number outside 0..count.
    HRESULT GetPresetIdByIndex(GUID& id, INT index) const;
    // E_INVALIDARG for a GUID that names no preset; 0 for the null GUID.
    HRESULT GetPresetIndex(INT& index, REFGUID id) const;
    // -1 when preset_id names no preset.
    INT GetCurrentPresetIndex() const;
    void GetPresets(std::vector<GUID>& ids) const;
    // Every item's layout of preset `source` is copied into its layout of preset `target`.
    // E_INVALIDARG, copying nothing, when either GUID names no preset of this scene (the null
    // GUID names the own layout).
    HRESULT CopyPreset(REFGUID target, REFGUID source);
    HRESULT CopyPresetByIndex(INT target, INT source);
    HRESULT ApplyPresetByIndex(INT index);
    // Switches the scene to preset `id`, animated when the program view shows the scene and the
    // engine has a clock. S_FALSE when it is current already, E_INVALIDARG when a non-null GUID
    // names no preset. The render lock is held only while the items change; what follows
    // (pausing media that went out of sight, their events) runs after it.
    HRESULT ApplyPreset(REFGUID id);

    // ---- Users and activation (scene_activation.cpp). Only SceneUseRef calls the counters. ----

    // A scene is idle without shown and hidden users, held hidden with hidden users only, and
    // shown with shown users. Its items run while it is not idle.
    INT shownUses = 0;
    INT hiddenUses = 0;
    INT objectHolders = 0;  // users that need the full scene object
    // Made for internal use outside the presentation's lists (the default scene, a view's empty
    // scene, a preview window's own scene, a transition's scene): items cannot be created in it,
    // and its items count as no user of their source when sources count their users.
    bool placeholder = false;

    // Adds `step` to one of the three use counts and answers the count before. The render
    // thread reads them under the render lock when it notifies the scenes of animated items, so
    // they change under it.
    INT StepUseCount(INT& count, INT step);
    // 1 when the scene went from idle to used (or from used to idle), else 0.
    INT AddShownUse();
    INT ReleaseShownUse();
    INT ReleaseHiddenUse();
    void UpdateItemHiddenHold(CVideoItem* item);
    void UpdateItemActivation(CVideoItem* item);
    void UpdateItemsActivation();

    // After any change of the items or their geometry: the engine objects, then the workspace of
    // every active view that shows the scene.
    void NotifyChanged();

    // ---- Engine objects and thumbnail (scene_engine_objects.cpp) ----

    // Builds or updates the scene object (while objectHolders > 0), the items object and the
    // items copy object under the owner's render lock. Reports nothing: a missing object is made
    // on the next push.
    HRESULT PushEngineObjects();
    // "scene-{GUID}", the full composition outputs draw, and "scene-objdup-{GUID}", the copy of
    // the items object.
    CString GetEngineId() const;
    CString GetObjectsDupEngineId() const;
    // The items' render objects in list order, as the scene's objects embed them.
    CString BuildItemObjects() const;

    // ---- Snapshots and the thumbnail (scene_snapshot.cpp) ----

    // Renders the scene once at `width` x `height` into base64 JPEG text (quality 30), whether
    // or not it is on screen. E_UNEXPECTED without owner or render engine; E_INVALIDARG for a
    // side below 1 or above kMaxSnapshotSide; 0x8004022E (VFW_E_TIMEOUT) when no frame came
    // within about 1.1 s; else the engine's or the encoder's failure. `text` changes only on
    // success. The calling thread keeps dispatching its messages while it waits for the frame.
    HRESULT TakeSnapshot(CString& text, INT width, INT height);
    // The cached 320 x 180 thumbnail: retaken first while the scene is used; an idle scene
    // without one is held shown for the picture. Snapshot failures leave the cache as it was.
    CString GetThumbnail();
    // Retakes the cached thumbnail; with `flag` only while scene thumbnails are enabled, else 1.
    // The flag is the last user letting go: that wait for the frame serves no messages.
    HRESULT RefreshThumbnail(INT flag);
    CString thumbnail;                      // base64 JPEG, 320 x 180
    ComPtr<IRenderObject> sceneObject;      // "scene-{GUID}"
    ComPtr<IRenderObject> itemsObject;      // "scene-obj-{GUID}"
    ComPtr<IRenderObject> itemsCopyObject;  // "scene-objdup-{GUID}"
    GUID objectGuid = GUID_NULL;            // the id the engine objects were last built under

    // ---- Membership of the item list (scene_membership.cpp) ----

    HRESULT DetachItem(CVideoItem* item);
    // `list`: comma-separated item GUIDs, the new stacking order; every other item leaves.
    HRESULT RetainItemsByIds(const WCHAR* list, INT* changed);
    void RenumberZOrder();
    HRESULT FindItemByGuid(ComPtr<CVideoItem>& item, REFGUID guid, bool recurse) const;
    HRESULT FindItemById(ComPtr<CVideoItem>& item, const WCHAR* text, bool recurse) const;
    HRESULT MakeUniqueItemName(CString& name, const WCHAR* wanted) const;
    // The union of the items' rectangles in unit coordinates; (0, 0, 1, 1) and 0 when empty.
    INT GetItemsBounds(RectF& bounds) const;
    // Makes the items of the application's clipboard configuration in this scene
    // (CreateItemsFromConfig with `reason`, the first item's id `itemId` and `link` as the share
    // flag). E_FAIL without an owner or while the owner registered no item clipboard format.
    HRESULT PasteFromClipboard(const WCHAR* reason, const GUID* itemId, INT link);
    HRESULT RefreshSourcesForOutput();

    // ---- Groups (scene_groups.cpp) ----

    // Moves `item` of this scene into the nested scene of `group`, another item of this scene
    // that is a group: the item's current preset becomes its own layout (its presets go), and
    // its position and quarter turn are converted so that it shows where and as it showed on
    // the canvas. It enters the nested scene on top when it was above the group, else at the
    // bottom. E_INVALIDARG when either is missing from this scene's list, they are the same
    // item, or `group` has no nested scene; nothing changes then. Under the render lock
    // throughout, so the render thread never sees the item in neither scene or in both.
    HRESULT MoveItemIntoGroup(CVideoItem* group, CVideoItem* item);
    // Moves `item` out of the nested scene of `group`, an item of this scene, to just below the
    // group in this scene's list, converting its position and quarter turn so that it keeps its
    // place and look on the canvas; its presets stay. E_INVALIDARG when `group` is not in this
    // scene's list or `item` not in the group's nested scene; nothing changes then. Under the
    // render lock throughout.
    HRESULT MoveItemOutOfGroup(CVideoItem* group, CVideoItem* item);
    // Takes the members that `list` names (ResolveGroupItemList) out of their group, keeping
    // their stacking order, directly below the group. The failure of ResolveGroupItemList;
    // S_FALSE when the list names no member (nothing moves); else S_OK or S_LIST_COVERS_GROUP.
    // The group is handed out on every success.
    HRESULT RemoveItemsFromGroup(const WCHAR* list, INT all, ComPtr<CVideoItem>& group);
    // The first group item of this scene, in list order, whose nested scene itself holds every
    // item that `list` names. E_INVALIDARG for an empty list or when no group holds them all.
    HRESULT FindGroupOf(ComPtr<CVideoItem>& group, const WCHAR* list) const;
    // The scene's items by id, for looking up the ids of a list in one pass; of two items with
    // the same id the first in list order. With `recurse` each group's nested items follow the
    // group, one level down, as FindItemByGuid searches them.
    std::unordered_map<GUID, CVideoItem*> MapItemsById(bool recurse = false) const;
    // Reads `list` (comma-separated item ids) for taking items out of a group: the first id
    // that names a group item of this scene (not searched in groups) is the group, and the
    // other ids name its members. With `all` the members are every item of the group, and any
    // other ids must name each of them once. Answers E_INVALIDARG when an id before the group
    // names an item without a source, when no group with a nested scene is named, or when an
    // id names no member; S_FALSE (with the group) when no id besides the group's is left;
    // S_LIST_COVERS_GROUP when the members are every item of the group; else S_OK.
    HRESULT ResolveGroupItemList(ComPtr<CVideoItem>& group,
                                 std::vector<ComPtr<CVideoItem>>& members, const WCHAR* list,
                                 INT all) const;

    // The owner's render lock; none without an owner (CAutoLock takes none as nothing to lock).
    CCritSec* GetRenderLock() const;

    // ---- Playback across scene switches (scenes/scene_playback.cpp) ----

    // Each walks the items in list order and goes on into the nested scenes of group sources.
    // Every source restores its saved position and run state.
    void RestorePlayback();
    // Every item's play-on-scene-load rule (scenes/scene_playback.h).
    void ApplyPlaybackOnLoad();
    // Pauses the media that the program view's scene no longer uses.
    void PausePlayback();

private:
    // TakeSnapshot; `serveMessages` says whether the wait for the frame dispatches the thread's
    // messages.
    HRESULT TakeSnapshotServing(CString& text, INT width, INT height, bool serveMessages);
    // Clears the scene pointer of every listed item that points here.
    void DetachItems();
};

// The ids of a comma list of item ids: the text trimmed of white space at both ends and cut at
// every comma, empty pieces kept. An empty text (or none) holds no ids.
void SplitItemIdList(std::vector<CString>& ids, const WCHAR* list);

// The most presets AddPreset gives a scene: pages make presets by reading a key, and each one
// costs every item of the scene a layout record.
inline constexpr std::size_t kMaxScenePresets = 100;

// The largest side TakeSnapshot renders: pages ask for snapshots, and each costs the engine a
// picture and the encoder its pixels.
inline constexpr INT kMaxSnapshotSide = 4096;

// A success of ResolveGroupItemList: the list names every item of the group.
inline constexpr HRESULT S_LIST_COVERS_GROUP = 0x00040103;

// Builds or updates the scene's engine objects while it has users, else releases them.
void UpdateSceneRenderObjects(CVideoPlaceConfig* scene);

// "Scene: " and the scene's name; nothing after the blank for no scene.
void FormatSceneTitle(CString& title, const CVideoPlaceConfig* scene);

// Releases what `scene` held and stores a new empty scene there with one reference. S_OK, or
// E_OUTOFMEMORY with `scene` empty.
HRESULT CreateVideoPlaceConfig(ComPtr<CVideoPlaceConfig>& scene);
