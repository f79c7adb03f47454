// The preview window of one view. It never paints: the render engine draws the view's
// composition straight into its window. Its job is to keep the view's engine objects: the
// workspace "workspace-%u" (the view's scene and overlays), the watermark layer "workspace_wm-%u"
// that outputs take, and the optional preview copy, scaled workspace, random-noise objects and
// remix copies.
//
// Locks. Every change of an engine object happens under the main dialog's render lock. The object
// lock guards the remix copies only; it is taken inside the render lock (by the render thread,
// through UpdateObjects and PutObjectsProperty) and never the other way round: no operation waits
// for the render lock while it holds the object lock.
#pragma once

#include <list>
#include <map>
#include <vector>

#include "engines/render/render_engine.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/mfc/dialog.h"
#include "platform/text/cstring.h"
#include "scenes/scene_use_ref.h"

class CHaldorDlg;
class CHaldorView;
class CVideoItem;
class CVideoPlaceConfig;

// The preview window's dialog template.
constexpr UINT kVideoDlgTemplate = 129;
// Posted to a preview window: page addresses wait in its pop-up queue.
constexpr UINT kPopupQueueMessage = 0x0400 + 12;  // 1036

class CVideoDlg : public CDialog {
public:
    CVideoDlg(CHaldorDlg* owner, CHaldorView* view);
    ~CVideoDlg() override;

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

    // ---- Scene and selection ----

    // Binds the window to `scene`: the shown scene's use moves to it. 1 when that already
    // brought the scene's item activation up to date.
    INT SetScene(CVideoPlaceConfig* scene);
    // Drops `item` from the selection; none clears it.
    void DeselectItem(CVideoItem* item);
    // Rebuilds the view's sources list and tells the view's page.
    void RefreshSourceList();
    void UpdateEmptySceneHint();
    void UpdateViewport();
    // The random-noise overlay of this view, refreshed every frame while noise is on.
    void UpdateRandomNoiseOverlay();
    bool ShowsRandomNoise() const { return !m_randomNoiseText.IsEmpty(); }
    void ApplyPreviewConfig();

    // ---- Members ----

    CHaldorDlg* m_owner;
    CHaldorView* m_view;
    SceneUseRef m_shownScene;
    ComPtr<CVideoPlaceConfig> m_privateScene;
    ComPtr<CVideoItem> m_tutorialItem;
    ComPtr<CVideoItem> m_htmlOverlayItem;
    ComPtr<CVideoItem> m_advertisementItem;
    CString m_randomNoiseText;
    ComPtr<IRenderObject> m_randomNoiseBackbuffer;
    ComPtr<IRenderObject> m_workspace;          // "workspace-%u"; none while unregistered
    ComPtr<IRenderObject> m_scaledWorkspace;    // "workspace-scaled-%u"; none when unused
    ComPtr<IRenderObject> m_watermarkLayer;     // "workspace_wm-%u"
    ComPtr<IRenderObject> m_previewCopy;        // "workspace_copy-%u"
    CCritSec m_objectLock;                      // guards the remix copies
    std::vector<ComPtr<CVideoItem>> m_selection;

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
