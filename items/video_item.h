// The scene item object: one placed item of a scene, with its settings, the source it shows and
// its values per scene preset. Ownership of the scene, item and source tree is described in
// scenes/scene_config.h.
//
// Threads. Items live on the UI thread; the render thread reads them under the owner's render
// lock (GetRenderLock) while it plays animations and pushes render objects. The preset values an
// item shows are chosen through a cache that both threads refresh, so the cache and the preset
// list are guarded by the item's preset lock (see SelectActivePreset). The scene's current preset
// id, which the cache is keyed by, is changed on the UI thread under the render lock.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engines/render/render_engine.h"
#include "items/color_matrix.h"
#include "items/event_handlers.h"
#include "items/item_event_ids.h"
#include "items/item_transition_state.h"
#include "items/shader_pass.h"
#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"
#include "records/item_packed_texts.h"
#include "records/item_place.h"
#include "records/item_presets.h"
#include "scenes/scene_config.h"
#include "sources/video_source.h"

class CHaldorDlg;
class CHaldorView;
class CVideoItem;
class CVideoItemCefOverlayCB;
class CPanoramaNavigate;
struct ICefBrowser;
struct ItemAddRequest;

// Told the item's placement text after every push of its render object, under the render lock.
// An output that follows one item registers one (CVideoItem::frameCallbacks).
struct IVideoItemFrameCallback : IUnknown {
    // {3B0E6C2A-91D4-4F7B-8E05-6A1C2D9F4B73}
    static constexpr InterfaceId<IVideoItemFrameCallback> iid{
        {0x3B0E6C2A, 0x91D4, 0x4F7B, {0x8E, 0x05, 0x6A, 0x1C, 0x2D, 0x9F, 0x4B, 0x73}}};

    // RPC_E_DISCONNECTED asks the item to drop this callback; any other answer keeps it.
    virtual HRESULT OnItemFrame(const CString& placementText, CVideoItem* item) = 0;

protected:
    ~IVideoItemFrameCallback() = default;
};

// A rectangle of four floats that live elsewhere: the item's own pos_* or crop_* fields, or a
// preset's rectangle. Assigning writes through, under `lock` when one is given: the item's render
// lock, since the render thread reads the rectangle while it composes a frame.
struct RectFRef {
    float& left;
    float& top;
    float& right;
    float& bottom;
    CCritSec* lock = nullptr;

    RectF Get() const { return RectF{left, top, right, bottom}; }
    const RectFRef& operator=(const RectF& rect) const;
};

// Makes a new source for a new item; CreateVideoSource unless a test says otherwise.
using VideoSourceFactory = HRESULT (*)(ComPtr<CVideoSource>& source);

// The item answers IUnknown only. Its settings record is its base, and the item element's
// exchange overrides the record's ExchangeXml: scene lists exchange items through that base.
class CVideoItem : public ComObject<IUnknown>, public CVideoItemPlace, public CHaldorEventHandlers {
public:
    // Settings at their initial values with a new id, and a new source of the item's own. When
    // the source cannot be made, `status` (may be null) receives the failure and the item has no
    // source; `status` is left untouched otherwise. `outer` is none when a scene makes the item.
    CVideoItem(IUnknown* outer, HRESULT* status, VideoSourceFactory makeSource = CreateVideoSource);
    // Pages listening to the item hear "itemdestroyed" first; then the sinks, the source and
    // everything else are let go.
    ~CVideoItem() override;
    // Lets go of a reference under the overlay link lock: the overlay callback, on the browser's
    // threads, takes references only under that lock, so it never revives an item whose last
    // reference is going.
    ULONG NonDelegatingRelease() override;

    // The item element: the item's settings, then (when the item has a source) the source's
    // part on the same element, then one "preset" child per item preset. Reading fills the
    // source the item holds, never another one, and replaces the presets with new ones. True
    // only when every part exchanged; a node without an element is false for the source part.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    // ---- Engine object ids: "obj-{GUID}-N", fixed at construction, unique in the process. ----
    const CString& GetItemObjectId() const { return m_itemObjectId; }
    const CString& GetOverlayObjectId() const { return m_overlayObjectId; }

    // ---- Presets: the item's values per scene preset, keyed by the scene preset's id. ----

    // Makes the cached active preset that of the scene's current preset id (none for the
    // all-zero id or without a scene). Every preset-aware getter calls it first.
    void SelectActivePreset();
    // The preset of `key` with a new reference, made from the item's own values and appended
    // when the item has none yet; none for the all-zero id or when making one fails. Nothing
    // when `preset` is null.
    void FindPreset(REFGUID key, ComPtr<CVideoItemPreset>* preset);

    // The values in use: the active preset's while the value's link flag (the field of the same
    // name followed by "_an") is set and there is an active preset, else the item's own. Writes
    // through the references land where the value is in use. rotate_canvas follows rotate_z_an.
    INT& GetVisible();
    INT& GetAlpha();
    INT& GetBrightness();
    INT& GetContrast();
    INT& GetHue();
    INT& GetSaturation();
    RectFRef GetPosRect();
    RectFRef GetCrop();
    INT& GetRotateX();
    INT& GetRotateY();
    INT& GetRotateZ();
    INT& GetRotateCanvas();

    // The value in use of each preset value.
    void SnapshotLayout(CVideoItemPresetConfig& config);
    // Copies the preset values of `sourceKey` into those of `targetKey`, each preset found or
    // made by FindPreset; the all-zero id stands for the item's own values.
    void ClonePresets(REFGUID targetKey, REFGUID sourceKey);
    // Copies the twelve preset values, as stored, from `source` to `target`; none on either side
    // is the item's own values. Nothing when both are the same.
    void CopyPresetValues(CVideoItemPreset* target, CVideoItemPreset* source);
    // Makes the values in use (those of the scene's current preset where linked) the item's
    // own values and drops every preset, so the item keeps its look wherever it goes next. It
    // shows its own values until its scene's current preset changes.
    void FlattenPresets();
    // Drops every preset whose id is not in `kept`, under the render lock.
    void DropPresetsOtherThan(const std::unordered_set<GUID>& kept);
    // Called for each item of a scene before the scene switches to the preset `key`: makes the
    // item's preset for it, from the item's own values, when the item has none yet.
    void PrepareForPreset(REFGUID key);

    // ---- Groups (items/item_groups.h) ----

    // A new group item in `scene` holding the items of `list`, and the items of `list` added to
    // the group item the list names. The group is handed out in `group` (may be null).
    static HRESULT CreateGroup(CVideoPlaceConfig* scene, const ItemAddRequest& request,
                               const WCHAR* list, ComPtr<CVideoItem>* group);
    static HRESULT AddToGroup(CVideoPlaceConfig* scene, const ItemAddRequest& request,
                              const WCHAR* list, ComPtr<CVideoItem>* group);

    // ---- The scene and the owner ----

    // Records `newScene` as the item's scene (null for none). When that scene has an owner, the
    // owner becomes the item's and is handed on to the source; otherwise only the scene changes.
    void SetSceneConfig(CVideoPlaceConfig* newScene);
    // Takes the owner of the item's scene, as SetSceneConfig does; nothing changes without a scene
    // or when the scene has no owner.
    void SetOwnerFromScene();
    // Hands the item's owner to its source and down the source's nested scene, and lists that
    // scene among the presentation's nested scenes while the source is a group (unlists it
    // otherwise). Nothing without a source or an owner.
    void PropagateOwnerToSource();
    CHaldorDlg* GetOwner() const { return owner.load(); }

    // The owner's render lock, under which every change of render objects is made; none without
    // an owner (CAutoLock takes none as nothing to lock).
    CCritSec* GetRenderLock() const;
    // The owner's output size in pixels; 0 by 0 without an owner.
    void GetOutputSize(INT& width, INT& height) const;

    // The first active view of the owner that shows the item's scene, itself or as a group one
    // level down in the scene it shows; none without owner or scene.
    CHaldorView* FindShowingView() const;
    // Whether the item belongs to the scene of the owner's first view, itself or through one
    // group item of that scene.
    bool IsInCurrentScene() const;

    // ---- Children: pages and pictures shown in the item's place ----

    // SyncChildPlacement from this item to every child, in order.
    void RefreshChildItems();
    // Makes `child` show itself where and how `parent` is shown.
    static void SyncChildPlacement(CVideoItem& parent, CVideoItem& child);

    // ---- Render objects ----

    // Tells every frame callback the placement text, in order, dropping those that answer
    // RPC_E_DISCONNECTED. Runs under the render lock. Always S_OK.
    HRESULT DispatchFrameCallbacks();
    // Lets go of the children, the mask item and the engine objects; the next push recreates them.
    void ReleaseRenderObjects();
    // Under the item lock, forgets the text last sent to the overlay page, so the next push sends
    // it again.
    void ClearCachedText();

    // ---- Overlay page and page calls (items/item_overlay.cpp, items/item_page_calls.cpp) ----

    // Makes, reloads or drops the overlay page as "ShowPosition", "OverlayURL" and the source
    // ask, then pushes the render object. A step that fails leaves the item without overlay.
    void CreateFileOverlay();
    // Sends the overlay page "SetConfiguration('…');" with "OverlayConfig", or the media time
    // while that is empty and the source is a playable media file: 0 when sent, 1 when the text
    // is the one sent last, the page's failure, or E_UNEXPECTED without an overlay page.
    HRESULT UpdateOverlayConfig();
    // Tells the source's page that the property `name` is now `value` (none: read it first, from
    // the source or else the item, whose id then goes along). E_INVALIDARG for an empty name; a
    // failing read; else S_OK.
    HRESULT UpdateLocalProperty(const WCHAR* name, const WCHAR* value);
    // The border colour is drawn by the render object: only the children follow. The first
    // negative result of a child, else 1.
    HRESULT ApplyBackgroundColor();
    // Makes, re-points or lets go of the mask item that shows "edgeeffectmask" while the item is
    // active. S_OK without mask; the failure of making or activating it (no mask then).
    HRESULT UpdateMaskItem();

    ComPtr<CVideoSource> source;                  // counted; none only when making it failed
    std::list<ComPtr<CVideoItemPreset>> presets;  // counted, in list order; see the preset lock
    CVideoPlaceConfig* scene = nullptr;           // not counted: the scene holds the item
    std::atomic<CHaldorDlg*> owner{nullptr};      // not counted: the main dialog
    // Raised by one for each HTML dialog that holds the item as its active attached item; while
    // it is above 0 a page is working with the item and its device graph is left alone.
    std::atomic<LONG> attachCount{0};

    // Run-time state (not persisted).
    std::vector<ComPtr<CVideoItem>> childItems;      // shown in the item's place
    INT activeChildIndex = 0;                        // 1-based into childItems; 0 none
    ComPtr<CVideoItem> maskItem;                     // shows the edge-effect mask file
    ComPtr<IRenderObject> ownObject;                 // the item's own wrapper object
    ComPtr<IRenderObject> overlayObject;             // the overlay page's browser object
    ComPtr<CVideoItemCefOverlayCB> overlayCallback;  // its page callback
    std::list<ComPtr<IVideoItemFrameCallback>> frameCallbacks;
    CString lastTextSent;  // the text ownObject was last made or updated from
    CString placementText;
    // The item as the scenes and the preview embed it: the placement text, then the outline
    // text, copied under the render lock.
    CString GetRenderText() const;
    // The item's own view that takes the input the preview forwards before the source's page
    // does (the panorama navigator of a 360-degree item); none for other items.
    ICefBrowser* GetInputReceiver() const;
    INT highlightMarks[2] = {0, 0};  // set by the preview; they decide the outline
    // The preview's mark on the item and its children: 0 none, 1 under the pointer, 2 a handle
    // under the pointer; the item's render object is pushed again. The first failure of a
    // child, else the push's result.
    HRESULT SetHighlight(INT value);
    INT itemTransitionRunning = 0;          // a scene transition plays an item effect
    CVideoItemPresetConfig layoutSnapshot;  // values in use when a preset switch starts

    // ---- Colour correction and shader registers (video_item_color.cpp) ----

    // Recomputes colorMatrix from the colour values the item shows now. Always 0.
    HRESULT ApplyColorMatrix();
    // Writes itemRegisters, refreshes the registers of the effect, panorama and edge-effect
    // passes in place, rebuilds enabledPasses, and gives the post-process registers: the item
    // registers, then the registers of each middle enabled pass (second to second-to-last), each
    // followed by ";".
    void FormatShaderRegs(CString& postProcessRegs);
    // The mask pass's registers; empty unless the mask item's source has a drawn object whose
    // texture rectangle can be read.
    void FormatMaskRegs(CString& text);
    // The panorama pass's registers from the item's panorama view; returns `text`.
    const CString& FormatPanoramaRegs(CString& text) const;
    // Brings the engine up to date with the item's registers, under the render lock, through the
    // active child when there is one. Registers that only reach the item's own engine object are
    // set on it as two texts; anything that stands in the placement text recomposes the item.
    // 0 for an inactive item, 1 when the item was recomposed, else S_OK or the first failing
    // engine result.
    HRESULT ApplyPostProcessRegisters();
    // When the source pins colour, key, edge-effect or effect settings, copies them from this
    // item to every other item of the source, in the source's order, handing each to `rerender`
    // afterwards. The item that asked is never touched.
    void ApplyPinnedSettings(const std::function<void(CVideoItem&)>& rerender);
    // The transition rows while an item transition runs: (r1, r2, 0, 1 - progress) and zeros.
    // Starting draws r1 and r2; each later step draws r2 anew.
    void StartTransitionRegisters();
    void AdvanceTransitionRegisters(float progress);

    Matrix4 colorMatrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    haldor::items::TransitionRegisters transitionRegisters;
    CString itemRegisters;  // the item registers last written by FormatShaderRegs
    // Built by the render description; the register code refreshes their registers in place.
    std::vector<ShaderPass> passes;
    std::vector<ShaderPass> enabledPasses;  // the passes whose enabled is not 0, in order
    INT effectPassIndex = -1;               // index in passes of the first effect pass; -1 none
    INT panoramaPassIndex = -1;
    INT edgePassIndex = -1;
    CString outlineText;  // the selection or hover outline object; empty when none

    // ---- Activation and source use (video_item_activation.cpp, video_item_change_source.cpp,
    // video_item_placeholders.cpp) ----
    //
    // An active item is one user of its source: a shown user while countedHidden is 0, a
    // held-hidden user while it is 1. The first user starts the source, the last one gone
    // unloads it; the shown users decide whether it is paused.

    // Becomes a user of the source and rebuilds what the item shows in its place (children, mask
    // item, overlay page, render object). `restart` starts the source even when it runs. The
    // result of a start (S_OK when none ran), or of reading a game source's text; the item stays
    // counted after a failure.
    HRESULT Activate(bool restart);
    // Lets go of the render objects and stops being a user of the source.
    void DetachSource();
    // Drops a pending load, then DetachSource.
    void ResetActivation();
    // Holds the item hidden (scenes without shown users, inactive group children) or lets go.
    void SetHiddenHold(INT hold);
    // Counts the item again as a shown or hidden user after its visibility changed.
    void UpdateHiddenState();
    // Moves the item's use and list membership to `newSource` (none: the item has no source).
    void SetSource(CVideoSource* newSource);
    // SetSource, then what a visible change of source needs. E_POINTER for none.
    HRESULT AttachSource(CVideoSource* newSource);
    // Shows `text` of `kind`: shares a source of a device already in use, makes a source of its
    // own when the current one is shared, or changes the current one in place. E_FAIL for none.
    HRESULT ChangeSource(const WCHAR* text, SourceKind kind);
    // The source's text and kind, then Activate with restart.
    HRESULT SetSourceAndReload(const WCHAR* text, SourceKind kind);
    // Shows a picture built into the program. E_POINTER for none.
    HRESULT SetResourceSource(HRSRC resource, SourceKind kind);
    // Adds a child that shows the placeholder page or picture `text`, held hidden until the
    // item chooses it. E_POINTER, E_INVALIDARG for a text that is no picture or page,
    // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) for a missing local file, or the child's failure.
    HRESULT CreateChildFromSource(const WCHAR* text);
    // Marks the source for loading and loads it now when the item is seen or the source keeps
    // itself loaded; otherwise the load waits for the first property access.
    void Reactivate();
    // The item keeps its source loaded while its scene has no users.
    bool NeedsNoReload() const;
    // Runs a load that Reactivate left pending.
    void RunPendingLoad();
    // Loads or refreshes the source and applies its settings again.
    void ReloadSource();
    // Recomputes the colour matrix and pushes the render objects of the source's other items,
    // then this one's.
    HRESULT RebuildAll();
    // Rebuilds the placement and outline texts and the own engine object from the geometry
    // computed last, through the active child when there is one, then tells the frame callbacks
    // (video_item_render.cpp).
    HRESULT PushRenderObject();

    // What ApplyPinnedSettings runs on each other item of the source.
    static void PushRenderObjectIfActive(CVideoItem& item);
    static void PostProcessIfActive(CVideoItem& item);
    static void PostProcessAlways(CVideoItem& item);
    static void UpdateMaskIfActive(CVideoItem& item);

    INT active = 0;         // a user of the source
    INT holdHidden = 1;     // held hidden by its scene or group
    INT countedHidden = 1;  // counted as a held-hidden user rather than a shown one
    INT loadPending = 0;    // Reactivate deferred the load

private:
    // The placeholder children and the active child for the source's state.
    HRESULT ChoosePlaceholderChildren();
    // Detaches the overlay page's callback and lets the page go.
    void DropOverlay();
    // The scene, device-graph and view refreshes after the item changed source; `shared` when
    // the old or the new source can be shared.
    void FollowSourceChange(bool shared);
    // ---- End of activation and source use ----

public:
    // ---- Render description (video_item_render.cpp) ----
    //
    // Runs under the render lock. The placement text is what the scene embeds: the item object
    // (naming the source's drawn object, or the item's own wrapper when it needs more than one
    // shader pass), its letterbox bars and the overlay page's position.

    // Recomputes the geometry of the children, then of the item, and pushes the render texts.
    // The first child's failure is answered at once, before the item's own geometry is touched.
    HRESULT UpdateRender();
    // The placement text, passes and own engine object of this item alone. S_OK, or the first
    // failing XML or item-creation result; engine failures fall back to one shader pass.
    HRESULT ComposeRenderObject();

    RectF contentRect{0, 0, 1, 1};        // where the picture shows now: animated, fitted, offset
    RectF placedRect{0, 0, 1, 1};         // the target position as placed
    RectF targetContentRect{0, 0, 1, 1};  // the target position, fitted when keep_ar is set
    std::vector<RectF> fillRects;         // letterbox bars around the content
    std::vector<float> cornerPoints;      // 12 per rectangle (content, then bars); empty unturned
    float cornerCentre[2] = {0, 0};       // the pivot of the 3D turn
    // Hidden items that show the effects' resource files, by file; kept between compositions.
    std::map<CString, ComPtr<CVideoItem>> resourceItems;
    INT fitOnce = 0;  // the next geometry pass that can fit the picture stores the fitted place

private:
    // Releases the own engine object and forgets the text it was made from.
    void ReleaseOwnObject();
    // The alpha shown at this moment of a preset move.
    INT GetAnimatedAlpha();
    // The children of an item that draws itself: held hidden, their own objects released.
    void HoldChildrenHidden();
    // The resource items of the effects, found in `previous` or made; clears an effect's
    // enabled flag in `enabled` when one of its files cannot be shown. The first failure to make
    // an item, else S_OK.
    HRESULT ResolveResourceItems(std::map<CString, ComPtr<CVideoItem>>& previous,
                                 std::map<CString, ComPtr<CVideoItem>>& found,
                                 std::vector<INT>& enabled);
    // The passes after the key pass: alpha smoothing, effects, panorama, edge effect, item
    // transition and mask.
    void AppendPostPasses(const CString& keyShader,
                          const std::map<CString, ComPtr<CVideoItem>>& resources,
                          const std::vector<INT>& effectEnabled);
    // The wrapper form: the own engine object drawing the first pass, the middle passes as its
    // post-processing. False when the engine cannot make it.
    bool SendWrapper(const CString& postProcessRegs);
    // ---- End of render description ----

public:
    // ---- Geometry and transitions (video_item_geometry.cpp) ----

    ItemTransitionState transition;  // all zero until the scene starts a preset move

    // The value shown at this moment of a preset move: while the value is linked and the move
    // animates it, the start value eased (linear mode, truncated toward zero) or stepped toward
    // the value in use; otherwise the value in use.
    INT GetAnimatedVisible();
    RectF GetAnimatedCrop();
    INT GetAnimatedBrightness();
    INT GetAnimatedContrast();
    INT GetAnimatedHue();
    INT GetAnimatedSaturation();
    INT GetAnimatedRotateX();
    INT GetAnimatedRotateY();
    INT GetAnimatedRotateZ();
    // `start` moved toward `target` by the move's mode and factor, each side alone.
    RectF LerpRect(const RectF& start, const RectF& target) const;
    // The linear progress `progress` shaped by the move's easing curve; unchanged in step mode
    // and for a name the table does not know.
    float GetEasedProgress(float progress) const;

    // ---- render-thread: the item's fade while a scene transition runs
    // (items/video_item_fade.cpp). itemTransitionRunning is the fade's on switch; the render
    // thread advances the fade every frame under the render lock. ----

    // Switches the fade on from `startValue` (0 hidden, 1 shown) in `direction` (+1 in, -1 out)
    // from `start` on, over the item's "transitiontime"; `end` (0 for none) ends it at that
    // engine time, otherwise reaching 0 or 1 does. Draws the two random values of the transition
    // registers and switches a preset move off.
    void StartFade(float startValue, INT direction, LONGLONG start, LONGLONG end);
    // The fade value at engine time `time`, clamped to 0..1 and stored. True when the fade is
    // over; it is then switched off.
    bool AdvanceFade(LONGLONG time);

    float fadeValue = 0;
    float fadeStartValue = 0;
    INT fadeDirection = 0;
    LONGLONG fadeStart = 0;  // engine clock, 100 ns
    LONGLONG fadeEnd = 0;    // engine clock; 0 for none

    // A group item shows the bounds of its nested scene's items inside its position, turned and
    // mirrored by its rotations; the effective rectangle is where that content appears. Any
    // other item's effective rectangle is its position.
    RectF GetEffectiveRect(const RectF& position);
    RectF GetEffectiveRectEx();  // of the position in use
    // For a group item, in place: a rectangle of the nested scene to where it shows on the canvas
    // (inside the item's content rectangle, turned and mirrored as the item is), and back. The
    // preview draws and hit-tests items inside a group with them. Any other item: unchanged.
    void MapRectFromNestedScene(RectF& rect);
    void MapRectToNestedScene(RectF& rect);
    // Stores the position whose effective rectangle is `rect` as the position in use.
    void SetEffectiveRect(const RectF& rect);
    RectF MapRectThroughSceneSource(const RectF& position, INT rotateX, INT rotateY, INT rotateZ,
                                    INT rotateCanvas) const;
    // The inverse: the position whose effective rectangle is `rect`, into `destination`.
    void UnmapRectThroughSceneSource(RectF& destination, const RectF& rect, INT rotateX,
                                     INT rotateY, INT rotateZ, INT rotateCanvas) const;
    // The nested scene of a group item; none for any other item.
    CVideoPlaceConfig* GetGroupScene() const;
    // For a group item, in place: a rectangle of the nested scene to where it shows on the canvas
    // through the group's position in use, turn and mirrors, and back. Unlike the effective
    // rectangle, this does not depend on the nested scene's bounds, so an item keeps its place
    // on the canvas as it enters or leaves the group. Any other item: unchanged.
    void GetSceneSourceBounds(RectF& rect);
    void UpdateSceneSourceGeometry(RectF& rect);
    // Turn the item's own position and every preset's position into effective rectangles, each
    // with its own rotations, and back. A caller about to change a group's rotations updates
    // first and unmaps afterwards, so that the content stays where it was shown.
    void UpdateSceneSourceRects();
    void UnmapSceneSourceRects();

    // A crop in the order the preview shows its sides, after the canvas turn and the mirrors
    // of the rotations in use, and back.
    void MapCropToView(RectF& view, const RectF& crop);
    void MapCropFromView(RectF& crop, const RectF& view);

    // Prepares the start values of a move so that every rotation takes the short way and a
    // quarter turn of the canvas keeps the picture's shape.
    void NormalizeRotation();
    // The size in output pixels at which the whole uncropped source picture would show.
    void GetFitRect(INT& width, INT& height);

    // The source's picture size as the item shows it: mode 0 uncropped, mode 1 cut by the crop
    // in use, mode 2 by the animated crop; width and height swapped by a quarter canvas turn.
    // Nonzero when the size is usable (see CropSourceSize).
    BOOL GetCroppedSourceSize(INT mode, float& width, float& height);
    // The same, truncated to whole pixels.
    BOOL GetNativeSize(INT mode, INT& width, INT& height);

    // ---- Panorama navigation (video_item_panorama.cpp) ----

    // While `pan` is on the item keeps a navigator that turns mouse drags into view changes;
    // off, it lets it go. S_OK, or the navigator factory's failure.
    HRESULT UpdatePanorama();
    ComPtr<CPanoramaNavigate> panoramaNavigator;  // its item is this one, not counted

private:
    // The value in use of one preset value, as the getters give it.
    template <class Value>
    Value& Linked(INT linkFlag, Value CVideoItemPresetConfig::*presetField, Value& own);
    RectFRef LinkedRect(INT linkFlag, RectF CVideoItemPresetConfig::*presetField, RectFRef own);
    // The active preset after refreshing the cache. The pointer stays valid while the preset
    // list holds the preset, that is until the item reads new presets.
    CVideoItemPreset* ActivePreset();
    // The twelve preset values of the item itself, and writing them back.
    void ReadOwnValues(CVideoItemPresetConfig& values) const;
    void WriteOwnValues(const CVideoItemPresetConfig& values);

    // A preset move's value by the rule of the animated getters (video_item_geometry.cpp).
    INT AnimateValue(INT linkFlag, INT transitionBit, INT start, INT target) const;
    // The nested scene's item bounds for a group item; false for any other item.
    bool GetNestedItemsBounds(RectF& bounds) const;
    // Calls `change`(position, rotate_x, rotate_y, rotate_z, rotate_canvas) on the item's own
    // stored position and on each preset's, for a group item only.
    template <class Change>
    void ChangeStoredPositions(Change change);

    CString m_itemObjectId;
    CString m_overlayObjectId;

    // Guards the preset list, the active preset and its key. The render thread and the UI
    // thread both refresh the cache through the getters, and only the render thread holds the
    // render lock while doing so; an item without owner has no render lock at all. The lock is
    // the innermost one: nothing is called out while it is held.
    CCritSec m_presetLock;
    ComPtr<CVideoItemPreset> m_activePreset;
    GUID m_activePresetKey = GUID_NULL;

    // Guards the text last pushed to the overlay page, which browser callbacks clear from their
    // own threads.
    CCritSec m_itemLock;
    CString m_lastOverlayText;
    // The overlay callback's lock (items/overlay_callback.h), held while a reference goes.
    std::shared_ptr<CCritSec> m_overlayLinkLock = std::make_shared<CCritSec>();

public:
    // The id the messages about the item name it by (items/item_event_ids.h). It stays the last
    // member, so that the item leaves the registry before anything else of it goes.
    ItemEventRegistration m_eventRegistration{this};
};

// Releases what `item` held and stores a new item there with one reference. S_OK; E_OUTOFMEMORY
// when the item cannot be made; or the failure of making its source, with `item` left empty and
// the half-made item freed (an item without source is of no use to anyone).
HRESULT CreateVideoItem(ComPtr<CVideoItem>& item,
                        VideoSourceFactory makeSource = CreateVideoSource);

// The size of a source picture of `width` by `height` (both changed in place) as an item shows
// it: cut by `crop` (fractions cut off each side; null for the uncropped size), then width and
// height swapped for a canvas rotation of 90 or 270. `usable` is the source's own answer about
// its size; the result is the answer after cropping: 0 when the crop leaves nothing, and 0 with
// the size left uncropped when the cuts of one axis add up to more than the whole.
BOOL CropSourceSize(BOOL usable, const RectF* crop, INT rotateCanvas, float& width, float& height);
