// The preview window of one view. It never paints: the render engine draws the view's
// composition straight into its window. Its job is to keep the view's engine objects: the
// workspace "workspace-%u" (the view's scene and overlays), the watermark layer "workspace_wm-%u"
// that outputs take, and the optional preview copy, scaled workspace, random-noise objects and
// remix copies.
//
// Locks. Every change of an engine object happens under the main dialog's render lock, remix
// copies included. The object lock guards the remix map only and is always taken inside the
// render lock, never the other way round, so no thread waits for the render lock while it holds
// the object lock.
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
#include "scenes/scene_use_ref.h"

class CControlDlg;
class CControlHtmlDlg;
class CHaldorDlg;
class CHaldorView;
class CPropsDlg;
class CVideoItem;
class CVideoPlaceConfig;

// The preview window's dialog template.
constexpr UINT kVideoDlgTemplate = 129;
// Posted to a preview window: page addresses wait in its pop-up queue.
constexpr UINT kPopupQueueMessage = 0x0400 + 12;  // 1036
// Pages fill the pop-up queue; beyond this many waiting addresses new ones are dropped, so a page
// cannot make the window hold or later create items without limit.
constexpr size_t kPopupQueueLimit = 64;

// One remix copy of the view's composition at its own size and picture format.
struct RemixEntry {
    CString id;
    UINT width = 0;
    UINT height = 0;
    INT64 frameTime = 0;
    UINT compression = 0;
    INT watermark = 0;
    ComPtr<IRenderObject> object;
    CString header;  // the header last sent
    INT useCount = 0;
};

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

    // ---- Watermark layer (watermark_layer.cpp) ----

    // The layer object text and its header.
    HRESULT BuildWatermarkXml(CString& text, CString& header, UINT compression, UINT bitCount);
    // The render text of the watermark picture for an output of `width` by `height`; empty while
    // output watermarking is off or no picture is loaded.
    HRESULT BuildWatermarkPictureXml(CString& text, INT width, INT height);

    // ---- Preview copy (preview_copy.cpp) ----

    // The copy object text; empty when the view names no target window.
    HRESULT BuildPreviewCopyXml(CString& text);
    // Creates, updates or releases the copy object to match the view.
    HRESULT ApplyPreviewConfig();

    // ---- Remix copies (remix_copies.cpp) ----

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

    // ---- Overlays and scaled viewport (preview_overlays.cpp) ----

    // Frames of the selected and highlighted items for a target of `width` by `height`.
    HRESULT BuildHighlightRects(CString& text, INT width, INT height);
    // Snap guides and the preview-only item copies.
    HRESULT BuildGuideObjects(CString& text);
    HRESULT BuildScaledWorkspaceXml(CString& text);
    // Creates, updates or releases the scaled workspace. 1 without a render engine, else 0.
    INT UpdateViewport();

    // ---- Scene and selection (video_dlg_scene.cpp) ----

    // Binds the window to `scene`: the shown scene's use moves to it. 1 when that already
    // brought the scene's item activation up to date.
    INT SetScene(CVideoPlaceConfig* scene);
    // Drops `item` from the selection; none clears it.
    void DeselectItem(CVideoItem* item);
    void RemoveFromSelection(CVideoItem* item);
    // Rebuilds the view's sources list: the items' stacking numbers follow the scene's list.
    void RefreshSourceList();

    // ---- Gestures at the cursor ----

    // Replay the mouse state at the cursor: the cursor position in client coordinates and the
    // key and button flags of the moment.
    void UpdateDragAtCursor();
    void EndDragAtCursor();
    // Pointer handling of the editing code; the replays end here.
    virtual void HandleMouseMove(UINT keyFlags, POINT point);
    virtual void EndDrag(UINT keyFlags, POINT point);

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
    DWORD m_inputFlags = 0;  // bit 0: an edit gesture holds the pointer
    UINT m_watermarkCompression = 0;
    UINT m_watermarkBitCount = 0;
    UINT m_convMethod = 0;
    ComPtr<IRenderObject> m_randomNoiseBackbuffer;
    CString m_randomNoiseText;
    ComPtr<IRenderObject> m_workspace;        // "workspace-%u"; none while unregistered
    ComPtr<IRenderObject> m_scaledWorkspace;  // "workspace-scaled-%u"; none when unused
    ComPtr<IRenderObject> m_watermarkLayer;   // "workspace_wm-%u"; none while unregistered
    ComPtr<IRenderObject> m_previewCopy;      // "workspace_copy-%u"; none when unused
    CCritSec m_objectLock;                    // guards the remix map
    std::map<CString, RemixEntry> m_remixMap;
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
    SnapGuide m_guideX;
    SnapGuide m_guideY;
    // Arrow, cross, two sets of the four sizing cursors, then the eight editing cursors.
    std::array<HCURSOR, 18> m_cursors{};
    CCritSec m_popupLock;
    std::deque<CString> m_popupQueue;

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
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
};

// Makes the templates of a view's windows known, for the start-up: the preview window, its
// control dialog and the scene panel beside it.
void RegisterPreviewDialogTemplates();
