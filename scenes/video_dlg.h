// The preview window of one view. It never paints: the render engine draws the view's
// composition straight into its window. Its job is to keep the view's engine objects: the
// workspace "workspace-%u" (the view's scene and overlays), the watermark layer "workspace_wm-%u"
// that outputs take, and the optional preview copy, scaled workspace, random-noise objects and
// remix copies.
//
// Locks. Every change of an engine object happens under the main dialog's render lock, remix
// copies included. The object lock guards the remix map only and is always taken inside the
// render lock, never the other way round, so no thread waits for the render lock while it holds
// the object lock. Both locks live as long as any remover of a remix copy (view_remix_copies.h).
#pragma once

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "engines/render/render_engine.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/mfc/dialog.h"
#include "platform/text/cstring.h"
#include "records/item_packed_texts.h"
#include "scenes/preview_gesture.h"
#include "scenes/scene_use_ref.h"
#include "scenes/view_remix_copies.h"

class CControlDlg;
class CControlHtmlDlg;
class CHaldorDlg;
class CHaldorView;
class CPropsDlg;
class CVideoItem;
class CVideoPlaceConfig;
class CZorvicGameSourceXML_src;
struct HDROP__;
struct ItemAddRequest;
using HDROP = HDROP__*;

// The preview window's dialog template.
constexpr UINT kVideoDlgTemplate = 129;
// Posted to a preview window: page addresses wait in its pop-up queue.
constexpr UINT kPopupQueueMessage = 0x0400 + 12;  // 1036
// Pages fill the pop-up queue; beyond this many waiting addresses new ones are dropped, so a page
// cannot make the window hold or later create items without limit.
constexpr size_t kPopupQueueLimit = 64;

// The snap guide of one axis, as the snapping code leaves it.
struct SnapGuide {
    UINT flags = 0;                // bit 0: shown; bit 1: line in the highlight colour
    RectF target{-1, -1, -1, -1};  // the rectangle snapped against; all -1 for the canvas
    float line = -1;               // the guide line's position; -1 for the canvas
};

class CVideoDlg : public CDialog {
public:
    CVideoDlg(CHaldorDlg* owner, CHaldorView* view);
    ~CVideoDlg() override;

    // The set-up step of the window, run once by OnInitDialog: the shown and private scenes, the
    // control dialog, the item property page, and for a registered view the workspace and the
    // watermark layer. 0, or the first failure.
    HRESULT CreatePropertyPage();

    // The workspace object text and its header ("opt").
    HRESULT BuildWorkspaceXml(CString& text, CString& header, UINT compression, UINT bitCount);
    // Re-sends the workspace, the watermark layer and every remix copy; an object whose header
    // changed is rebuilt. E_UNEXPECTED while the workspace is not registered.
    HRESULT RebuildWorkspace();
    // Re-sends the children of every remix copy, the workspace and the scaled workspace.
    // E_UNEXPECTED while the workspace is not registered.
    HRESULT UpdateObjects();
    // Sets one text property on every remix copy, then on the workspace.
    HRESULT PutObjectsProperty(const WCHAR* path, const WCHAR* value);
    // Registers or releases the view's objects to match the view's enabled flag.
    HRESULT EnableView();
    HRESULT RebuildForOutput();
    ComPtr<IRenderEngine> GetRenderEngine() const;
    CCritSec* GetRenderLock() const;

    // ---- Watermark layer (watermark_layer.cpp, watermark_items.cpp) ----

    // The layer object text and its header.
    HRESULT BuildWatermarkXml(CString& text, CString& header, UINT compression, UINT bitCount);
    // The render text of the watermark picture for an output of `width` by `height`; empty while
    // output watermarking is off or no picture of known size is loaded.
    HRESULT BuildWatermarkPictureXml(CString& text, INT width, INT height);
    // Re-sends the watermark to the layer and to the remix copies made with the watermark.
    // E_UNEXPECTED while the layer does not exist, else the layer's result.
    HRESULT UpdateWatermark();
    // The five built-in pictures from the program's "PNG" resources, for the set-up step. The
    // first failure; E_FAIL for a picture that is missing or has no pixels.
    HRESULT CreateBuiltinWatermarks();
    // Replaces the custom pictures: `list` holds pairs of a path (or "mmapfile:" and a section
    // name) and the decimal FNV-1 hash of its bytes, all comma-separated; a last odd piece is
    // ignored, an empty list leaves the built-in set. E_FAIL, with no custom picture left, when
    // a picture cannot be read, has no pixels or differs from its hash.
    HRESULT SetWatermark(const WCHAR* list);

    // ---- Preview copy (preview_copy.cpp) ----

    // The copy object text; empty when the view names no target window.
    HRESULT BuildPreviewCopyXml(CString& text);
    // Creates, updates or releases the copy object to match the view.
    HRESULT ApplyPreviewConfig();

    // ---- Remix copies (remix_copies.cpp) ----

    // A copy of the view's composition at `width` by `height` for a consumer, without the
    // preview's own objects. Equal requests share one copy; the copy goes when the last remover
    // handed out for it is released, on any thread. E_POINTER without `remover`, E_INVALIDARG
    // for a zero size or a negative frame time, E_OUTOFMEMORY, or the engine's failure to make
    // a new copy (nothing is kept then). `id` (may be null) receives the copy's object id.
    HRESULT CreateRemixRemover(IUnknown** remover, CString* id, UINT width, UINT height,
                               INT64 frameTime, UINT compression, INT watermark);
    HRESULT BuildRenderObjectXml(CString& text, const RemixEntry& entry, CString& header);

    // ---- Random noise and tutorial overlay (video_dlg_noise.cpp) ----

    // 1 when noise was already on, else 0.
    HRESULT StartRandomNoise();
    HRESULT StopRandomNoise();
    // The random-noise overlay of this view, refreshed every frame while noise is on.
    HRESULT UpdateRandomNoiseOverlay();
    bool ShowsRandomNoise() const { return !m_randomNoiseText.IsEmpty(); }
    HRESULT ShowTutorialOverlay();
    HRESULT UpdateEmptySceneHint();
    // Puts `item` in the tutorial overlay's place and hands back the one it replaces.
    void SwapTutorialItem(ComPtr<CVideoItem>& item);

    // ---- Overlays and scaled viewport (preview_overlays.cpp) ----

    // Frames of the selected and highlighted items for a target of `width` by `height`.
    HRESULT BuildHighlightRects(CString& text, INT width, INT height);
    // Snap guides and the preview-only item copies.
    HRESULT BuildGuideObjects(CString& text);
    HRESULT BuildScaledWorkspaceXml(CString& text);
    // Creates, updates or releases the scaled workspace. 1 without a render engine, else 0.
    INT UpdateViewport();

    // ---- Geometry and hit tests (preview_hit_testing.cpp) ----
    //
    // Window points are client pixels. Items are hit-tested with u = x / (W - 1) and
    // v = y / (H - 1) of the client size W by H; handles with u = x / W and v = y / H. A window
    // too small for its conversion, and an item without width or height, hit nothing.

    // The handle of `item` under (u, v) within the margins (mx, my): 0 to 7 counter-clockwise
    // from the top-right corner, -1 for none, a null item or a locked one.
    INT HitTestItemHandle(CVideoItem* item, float u, float v, float mx, float my);
    // The topmost item under the point that a click picks (inside the group the selection is
    // in, if any), else the tutorial overlay item (may be none).
    ComPtr<CVideoItem> HitTestItems(POINT point);
    // The last selected item under the point, locked or not; none.
    ComPtr<CVideoItem> HitTestSelection(POINT point);
    // The next hittable item under the point above (`upwards`) or below `current` in the shown
    // scene's stack; none at the end or when `current` is not in the scene.
    ComPtr<CVideoItem> FindWheelTarget(POINT point, CVideoItem* current, BOOL upwards);
    // The item's effective rectangle on the view's canvas, mapped through the group of the shown
    // scene that shows the item's scene; zeros for none.
    RectF GetItemEffectiveRect(CVideoItem* item);
    // Maps the window point to the pixel of the item's source picture under it, and moves the
    // hidden window of an interactive source so that this pixel lies under the cursor. 1, or 0
    // when the item cannot be mapped (none, turned in 3D, no size, no usable window).
    INT GetItemPixelRect(CVideoItem* item, POINT& point);

    // ---- Selection and highlight (video_dlg_selection.cpp) ----
    //
    // Each selection change ends by telling the pages ("SourcesListSelect"), selecting the same
    // rows in the scene panel and notifying the shown scene.

    // The selection becomes `item` alone (empty for none); nothing when it already is.
    void SelectSingleItem(CVideoItem* item);
    // The selection becomes `selection`, swapped in under the render lock, since the render
    // thread frames the selected items; no notice goes out (callers finish the change).
    void ReplaceSelection(std::vector<ComPtr<CVideoItem>> selection);
    // Appends `item`, moving it to the end when already selected.
    void AddToSelection(CVideoItem* item);
    void RemoveFromSelection(CVideoItem* item);
    // A page's request: the selection becomes the items with the comma-separated ids, in order,
    // found in the shown scene (and its groups with `recurse`); an empty text empties it.
    // E_INVALIDARG, changing nothing, when an id names no item.
    HRESULT SelectItemsByIds(const WCHAR* list, INT recurse);
    // The scene panel replaced the selection from its list.
    void OnSourceListSelectionChanged();
    // `item` leaves its scene: it and every selected item its nested scene holds leave the
    // selection, and the highlight, hover and capture let go of them. None clears all of it.
    void DeselectItem(CVideoItem* item);
    // The item under the pointer (none): its outline shows while the "highlight" setting is on.
    // 1 when it already was the highlighted item, else 0.
    INT SetHighlightedItem(CVideoItem* item);
    // A page's request: the item with that id in the shown scene or its groups (none when no
    // item has it) becomes the highlighted item.
    INT HighlightItemById(const WCHAR* id);
    void SetHoveredSelectedItem(CVideoItem* item);
    // The page calls "SourcesListHighlight", "SourcesListSelect" and "SourcesListUpdate", to the
    // view's page and the view's script listeners. S_FALSE when nobody listens.
    HRESULT PostSourcesListHighlight();
    HRESULT PostSourcesListSelect();
    HRESULT PostSourcesListUpdate();
    // The page call "AppOnShowSourceSettings" with the item's braced id: the page shows the
    // item's settings itself. S_FALSE when nobody listens.
    HRESULT PostShowSourceSettings(const CVideoItem& item);

    // ---- Scene and sources list (video_dlg_scene.cpp, video_dlg_sources_list.cpp) ----

    // Binds the window to `scene`: the shown scene's use moves to it. 1 when that already
    // brought the scene's item activation up to date.
    INT SetScene(CVideoPlaceConfig* scene);
    // Rebuilds the scene panel's rows from the shown scene, renumbering the items' stacking
    // order, and tells the pages; `restartGraphs` also rebuilds the source graphs.
    void RefreshSourceList(BOOL restartGraphs = FALSE);
    // The scene panel's rows were moved or removed: the shown scene keeps exactly the items of
    // the comma-separated ids, in that order.
    HRESULT RemoveItems(const WCHAR* list);
    // A page's complete item list of the shown scene after the user removed or reordered rows:
    // "#id" entries name the children of the next "-group" entry, "+group" names a group
    // without touching its children. E_POINTER without a render engine.
    HRESULT RemoveItemList(const WCHAR* list);

    // ---- Pointer and gestures (preview_pointer.cpp, preview_drag_steps.cpp) ----

    // Replay the mouse state at the cursor: the cursor position in client coordinates and the
    // key and button flags of the moment.
    void UpdateDragAtCursor();
    void EndDragAtCursor();
    // A mouse move at the client point: hover tracking, or one step of the gesture under way.
    virtual void HandleMouseMove(UINT keyFlags, POINT point);
    // The left button's release: click semantics, the end of the gesture, hover at the point.
    virtual void EndDrag(UINT keyFlags, POINT point);

    // ---- Snapping (preview_snapping.cpp) ----

    // A moving edge's coordinate and the interval in which a target is taken for it, in unit
    // coordinates.
    struct SnapCandidate {
        float value;
        float lo;
        float hi;
    };
    // The closest target of the candidates on `axis` (0 horizontal, 1 vertical) within the
    // candidates' intervals: an edge or the middle of an item of the shown scene not in
    // `excluded` (later items win ties), else the canvas centre line. 0 none, 1 an item, 3 the
    // centre line; `guide` takes the target and `correction` the target minus the value.
    UINT SnapToEdges(const SnapCandidate* candidates, INT count, INT axis, SnapGuide& guide,
                     float& correction, const std::vector<const CVideoItem*>& excluded);
    // Both edges a and b of a moved item: pulled onto the canvas border within two thresholds
    // outside it, else snapped by the nearest of its edges or middle, a kept at or above `minA`
    // and b at or below `maxB`.
    UINT SnapMove(float& a, float& b, INT axis, SnapGuide& guide,
                  const std::vector<const CVideoItem*>& excluded, float minA, float maxB);
    // The edge `a` that may move between 0 and `b`; `b` that may move between `a` and 1; `v`
    // that may move between `lo` and `hi`. Only `item` is no target.
    UINT SnapLeadingEdge(float& a, float b, INT axis, SnapGuide& guide, const CVideoItem* item);
    UINT SnapTrailingEdge(float a, float& b, INT axis, SnapGuide& guide, const CVideoItem* item);
    UINT SnapEdgeInRange(float& v, float lo, float hi, INT axis, SnapGuide& guide,
                         const CVideoItem* item);

    // ---- Keys (preview_keys.cpp) ----

    BOOL PreTranslateMessage(MSG* msg) override;
    void OnKeyDown(UINT key);
    // The page hears "OnHotkeyEvent" with "view:%u,hotkey:<command>".
    void FireHotkey(const CString& command);

    // ---- Input for interactive items (preview_input_forwarding.cpp) ----

    // Forwards a mouse message (client or, for the wheels, screen coordinates) or WM_MOUSELEAVE
    // to the item that holds the forwarded buttons, else the hovered selected item, else the
    // highlighted item, in the item's own pixels. True for those messages, false for others.
    bool ForwardCapturedInput(UINT message, WPARAM wParam, LPARAM lParam);

    // ---- Dropped files and new items (preview_dropped_files.cpp) ----

    // The most files one drop turns into items; a drop of a large folder stops there.
    static constexpr size_t kMaxDroppedFiles = 256;
    void OnDropFiles(HDROP drop);
    // 0 when the path's files were added (at most `fileLimit` of them; nothing while the view
    // shows no scene), 1 when the path is not there, else the first failure of making an item.
    HRESULT AddDroppedPath(const CString& path, size_t fileLimit = kMaxDroppedFiles);
    // Items made for the host control interface in the shown scene; E_UNEXPECTED while the view
    // shows no scene.
    HRESULT AddItem(const ItemAddRequest& request, const WCHAR* spec, const WCHAR* displayName,
                    INT kind, ComPtr<CVideoItem>* item);
    HRESULT AddItemFromProcess(const ItemAddRequest& request,
                               const CZorvicGameSourceXML_src& process, INT trackActive,
                               const WCHAR* options, ComPtr<CVideoItem>* item);
    // WM_MOVE for callers: the workspace objects again.
    void RebuildOnMove();

    // ---- Item settings (video_dlg_source_settings.cpp) ----

    // Opens the settings of `item` at the screen point (x, y) (kSettingsAbovePoint in `flags`,
    // fit_window_to_monitor.h, puts the window above it): the page's own settings when
    // "vpshowsrcprop" is 2, else the automation clients' when they decline none of it, else the
    // HTML settings dialog of a file source on Shift with "experimental:srcpropnewdlg", else the
    // window's item property page or its control dialog. Nothing for none. The HTML settings
    // dialog's page calls run at no more than `callerLevel`, the trust of whoever asked.
    void ShowSourceSettings(CVideoItem* item, UINT flags, INT x, INT y, UINT callerLevel = 255);
    // The same for the item with the braced id `id` in the shown scene or its groups; nothing
    // when no item has it.
    void ShowSourceSettingsById(const WCHAR* id, UINT flags, INT x, INT y, UINT callerLevel);

    // ---- Pop-up pages ----

    // Queues a page address to become an "html_popup" item of the shown scene and posts the
    // window the message that drains the queue. False when the queue is full.
    bool QueuePopup(const CString& address);

    // ---- Members, in declaration order ----

    CHaldorDlg* m_owner;
    CPropsDlg* m_scenePanel = nullptr;            // the view's native scene panel
    CControlHtmlDlg* m_viewHtmlWindow = nullptr;  // the view's HTML host window
    CHaldorView* m_view;
    std::unique_ptr<CControlDlg> m_controlDlg;        // per-source control dialog
    std::unique_ptr<CControlHtmlDlg> m_propertyPage;  // item property page; none unless asked
    SceneUseRef m_shownScene;
    ComPtr<CVideoPlaceConfig> m_privateScene;  // never shown: the window's own items live there
    ComPtr<CVideoItem> m_tutorialItem;
    ComPtr<CVideoItem> m_htmlOverlayItem;
    ComPtr<CVideoItem> m_advertisementItem;
    CString m_tutorialConfig;
    // Buttons whose press went to an interactive item: 1 left, 2 right, 4 middle.
    DWORD m_inputFlags = 0;
    UINT m_watermarkCompression = 0;
    UINT m_watermarkBitCount = 0;
    UINT m_convMethod = 0;
    ComPtr<IRenderObject> m_randomNoiseBackbuffer;
    CString m_randomNoiseText;
    ComPtr<IRenderObject> m_workspace;        // "workspace-%u"; none while unregistered
    ComPtr<IRenderObject> m_scaledWorkspace;  // "workspace-scaled-%u"; none when unused
    ComPtr<IRenderObject> m_watermarkLayer;   // "workspace_wm-%u"; none while unregistered
    ComPtr<IRenderObject> m_previewCopy;      // "workspace_copy-%u"; none when unused
    // The remix copies, shared with their removers; the object lock guards the map. The render
    // lock is kept from the first copy on, for the window's own last release of the copies.
    std::shared_ptr<CCritSec> m_remixRenderLock;
    std::shared_ptr<ViewRemixCopies> m_remixCopies = std::make_shared<ViewRemixCopies>();
    CCritSec& m_objectLock = m_remixCopies->objectLock;
    std::map<CString, RemixEntry>& m_remixMap = m_remixCopies->map;
    std::array<ComPtr<CVideoItem>, 5> m_builtinWatermarks;
    std::vector<ComPtr<CVideoItem>> m_customWatermarks;
    // Input state of the editing code.
    ComPtr<CVideoItem> m_highlightedItem;
    INT m_wheelPick = 0;
    INT m_highlightIdleCount = 0;  // frames the highlighted item went without input
    ComPtr<CVideoItem> m_hoveredSelectedItem;
    ComPtr<CVideoItem> m_captureItem;  // the item that receives forwarded input
    std::vector<ComPtr<CVideoItem>> m_selection;
    INT m_dragging = 0;
    PreviewGesture m_gesture;
    // The key going down now went to the selected item's content, which takes typing.
    bool m_keyTakenByItem = false;
    HCURSOR m_handleCursor = nullptr;
    SnapGuide m_guideX;
    SnapGuide m_guideY;
    // The guides the workspace draws: the render thread builds the workspace too, so the pointer's
    // guides are handed over under the render lock (ShowSnapGuides).
    SnapGuide m_shownGuideX;
    SnapGuide m_shownGuideY;
    // Arrow, cross, two sets of the four sizing cursors, then the eight editing cursors.
    std::array<HCURSOR, 18> m_cursors{};
    CCritSec m_popupLock;
    std::deque<CString> m_popupQueue;

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Re-sends the remix copies, under the render lock and then the object lock: every copy's
    // whole text, rebuilding a copy whose header changed (kRebuild), or only the children of
    // every copy (kChildren) or of those made with the watermark (kWatermarkedChildren).
    enum class RemixRefresh { kRebuild, kChildren, kWatermarkedChildren };
    void RefreshRemixCopies(RemixRefresh how);
    // The client size of the window; 0 by 0 without one.
    SIZE ClientSize() const;
    // The picture-in-picture of the view the program view previews ("mixpreview:"), in the
    // program view's window only.
    void AppendMixPreview(CString& text) const;
    // Whether a click can pick the item: visible, with a picture, and unlocked unless the
    // "vpselsrclocked" setting allows locked items.
    bool IsHittable(CVideoItem& item) const;
    // Visible and with a picture.
    static bool IsPictureShown(CVideoItem& item);
    // The group a click goes into: the group of the shown scene that is selected or whose
    // nested scene holds the selection; none when the selection spans anything else.
    CVideoItem* FindSelectionGroup() const;
    // Calls the page function `function` with the view number and the text `buildArgument`
    // gives, which is made only when the view's page or a script listener is there to hear it.
    template <class Build>
    HRESULT DeliverPageText(const WCHAR* function, Build&& buildArgument);
    // What ends each selection change.
    void FinishSelectionChange();
    // Creates the workspace or the watermark layer from its text and stores the header in "opt".
    HRESULT CreateWorkspaceObject(ComPtr<IRenderObject>& object, bool watermarkLayer);
    // Refreshes `object` from `text`: the children alone when its "opt" still equals `header`,
    // else the whole object, after which "opt" takes the new header.
    static HRESULT RefreshSceneObject(IRenderObject* object, const CString& text,
                                      const CString& header);
    // The render line of a scene drawn into this window; empty when nothing is drawn here.
    CString FormatRenderLine() const;
    // Refreshes the render state of the window's own overlay items, then UpdateObjects.
    void RefreshOverlayItems();
    void DrainPopupQueue();

    // Pointer state machine (preview_pointer.cpp).
    void OnLButtonDown(UINT keyFlags, POINT point);
    void OnLButtonDblClk(UINT keyFlags, POINT point);
    BOOL OnSetCursorMessage(UINT hitTest);
    // The hover steps: highlight, handles, cursor, forwarded moves.
    void HoverAt(UINT keyFlags, POINT point);
    // The press's start values and the moved set, then "begin".
    void StartGesture(CVideoItem& item, bool selectionChanged, bool noHoveredSelected, POINT point);
    // "OnSceneChangeByUser" with `phase` ("begin" or "end") and the gesture's kind.
    void PostSceneChangeByUser(const WCHAR* phase);
    // The item a drag step changes: the highlighted item when the press found no selected
    // item under the mouse, else the hovered selected item.
    CVideoItem* GestureItem() const;
    // The items a move shifts, in order.
    std::vector<ComPtr<CVideoItem>> MovedSet() const;
    // Clears both axes' snap results and shows them cleared; whether any was set.
    bool ClearSnapResults();
    // Hands the pointer's guides to the workspace, under the render lock.
    void ShowSnapGuides();
    // Drag steps (preview_drag_steps.cpp).
    void DragStep(UINT keyFlags, POINT point);
    void RotateStep(CVideoItem& item, POINT point);
    void ResizeStep(CVideoItem& item, float dx, float dy, bool snap, bool keepAspect, SIZE client);
    void CropStep(CVideoItem& item, float dx, float dy, bool snap, SIZE client);
    void MoveStep(float dx, float dy, bool snap);
    // Stores a view rectangle as the item's position, through the group that shows the item's
    // scene when it is nested.
    void SetItemViewRect(CVideoItem& item, RectF rect);
    // Selection helpers of the keys (preview_keys.cpp).
    void NudgeSelection(UINT key, INT step, bool& blocked);
    void SizeSelectedItem(UINT key);
    void StepSlides(UINT key);
    void DeleteSelection();
    // Buttons and wheels for interactive items (preview_input_forwarding.cpp).
    // Delivers `message` to the forwarding target at the client point in lParam; 1 when
    // delivered.
    INT DeliverToTarget(UINT message, WPARAM wParam, LPARAM lParam);
    // Drops the forwarding target once no forwarded button is held.
    void DropCaptureItemWhenReleased();
    // Lets the mouse go once no forwarded button is held and no gesture runs.
    void ReleaseCaptureWhenIdle();
    void OnOtherButtonDown(UINT message, WPARAM wParam, LPARAM lParam);
    void OnOtherButtonUp(UINT message, WPARAM wParam, LPARAM lParam);
    void OnMouseWheel(UINT message, WPARAM wParam, LPARAM lParam);
    // Dropped files (preview_dropped_files.cpp).
    struct DropWalk;
    HRESULT AddDroppedPathWithin(const CString& path, DropWalk& walk);
    // The HTML settings dialog of the file source `item` shows from `path`, run modally for the
    // view that shows the item.
    void ShowSourceSettingsPage(CVideoItem& item, const CString& path, UINT callerLevel);
};

// Makes the templates of a view's windows known, for the start-up: the preview window, its
// control dialog and the scene panel beside it.
void RegisterPreviewDialogTemplates();
