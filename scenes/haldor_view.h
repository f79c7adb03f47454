// One view of the studio: a scene shown in a preview, with its own scene choice. View 0 is the
// program view, whose scene goes to the outputs.
#pragma once

#include <map>
#include <memory>

#include "items/event_handlers.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/mfc/cwnd.h"
#include "platform/text/cstring.h"
#include "scenes/scene_config.h"
#include "scenes/scene_ref.h"

class CControlHtmlDlg;
class CHaldorDlg;
class CHaldorPreviewDlg;
class CPropsDlg;
class CVideoDlg;
class CViewTransition;

class CHaldorView {
public:
    // Makes the view's parts without windows (transition, preview window, scene panel and HTML
    // panel) and links them to each other; the view has no owner or number until Bind.
    CHaldorView();
    // Destroys the parts in reverse order of their links: HTML panel, scene panel, preview
    // window, transition.
    ~CHaldorView();
    CHaldorView(const CHaldorView&) = delete;
    CHaldorView& operator=(const CHaldorView&) = delete;

    // Gives the view and its parts their dialog and the view's index in it; every view but
    // view 0 is secondary.
    void Bind(CHaldorDlg* owner, INT number);

    // The scene the view's reference names, from the owner's presentation.
    HRESULT GetScene(ComPtr<CVideoPlaceConfig>& scene, bool create);
    // The window that hosts the view's preview: the view's own preview dialog, or for view 0 the
    // host window stored in the view.
    HWND GetHostWindow() const;

    INT m_number = 0;      // the view's index in the dialog
    BOOL m_secondary = 0;  // every view but view 0
    BOOL m_enabled = 0;    // "enableview"
    BOOL m_active = 0;     // it renders
    SceneRef m_currentSceneRef;
    // The scene the scene panel marks as the split scene ("viewsplitscene:").
    SceneRef m_splitSceneRef;
    // How the scene panel lays its controls out ("viewlayout:") and whether it shows the preset
    // buttons ("viewlayoutpresets:").
    UINT m_layoutMode = 1;
    UINT m_layoutPresetsMode = 1;
    CHaldorDlg* m_owner = nullptr;

    // ---- Preview (scenes/video_dlg.h) ----
    std::unique_ptr<CVideoDlg> m_videoDlg;  // every view owns exactly one
    std::unique_ptr<CViewTransition> m_transition;
    // The native scene panel, and the HTML host window of the view's page.
    std::unique_ptr<CPropsDlg> m_scenePanel;
    std::unique_ptr<CControlHtmlDlg> m_htmlPanel;
    // The window that hosts the preview of a view other than view 0; its window is made by the
    // dialog's initialisation, never for view 0.
    std::unique_ptr<CHaldorPreviewDlg> m_previewDialog;

    HWND m_hostWindow = nullptr;           // view 0: the window hosting the program preview
    HWND m_previewDialogWindow = nullptr;  // other views: their own preview dialog
    DWORD m_flags = 0;                     // bit 1: the view wants an item property page
    // Set once the dialog has made the view's windows (CHaldorDlg::CreateViewWindows).
    BOOL m_windowsCreated = 0;
    // The labels of the scene panel's add-source menu by key ("AddCamera", ...), as the page
    // gave them; a key that is absent keeps the built-in label.
    std::map<CString, CString> m_addSourceMenuTexts;
    // The browser options the pages configured for the view's bottom panel ("htmlparams:").
    CString m_bottomPanelConfiguration;
    BOOL m_displayed = 1;    // "displayview"
    BOOL m_composition = 1;  // "viewcomposition"
    INT m_renderMode = 0;    // "viewrendermode"
    BOOL m_mipmaps = 0;
    CString m_previewText;    // "preview:"
    CString m_previewConfig;  // "previewconfig:"

    // ---- scene-model: the view's item events and the scenes it shows ----

    // Whether the view's current scene is `scene` or holds a group item whose nested scene it is.
    bool ShowsScene(const CVideoPlaceConfig& scene) const;
    // An event of an item the view listens to: the pages registered with the view hear it as
    // "OnEvent(event, argument, '')", then the view's sources list, highlighted item and
    // selection. The result of telling the selection.
    HRESULT OnItemChanged(const WCHAR* event, const WCHAR* argument);
    // The pages that listen to the view (the sources-list subscription registers the empty
    // event name).
    CHaldorEventHandlers m_eventHandlers;

    // ---- Preview window ----
    BOOL m_enhancedScaling = 0;  // "enhancescalingvp:"
    // The scene the view shows: its preview window's shown scene; none without a window.
    CVideoPlaceConfig* ShownScene() const;

    // ---- upkeep: the layout of the view's windows (app/main_dialog_view_layout.cpp) ----

    // Where the preview goes while the view is placed freely or hosted by an HTML dialog.
    RECT m_layoutRect{10, 10, 650, 370};
    // The preview's size, which the view renders at ("viewport"); a 0 in either means the
    // output size. A fitting layout sets it.
    INT m_viewportWidth = 0;
    INT m_viewportHeight = 0;
    // The size of the host window's client area as the host reports it ("client"), and the
    // client-size flag, set while both are known: the preview then fits that size above the
    // panel.
    DWORD m_clientWidth = 0;
    DWORD m_clientHeight = 0;
    BOOL m_fit = 0;
    BOOL m_panelShown = 0;  // the scene panel shows below the preview ("showbottompanel")
    INT m_scenePanelWidth = 0;
    INT m_scenePanelHeight = 0;
    // The host window's client size, and where the preview and the panel go in it.
    INT m_totalWidth = 0;
    INT m_totalHeight = 0;
    RECT m_previewRect{};
    RECT m_panelRect{};
    // The HTML dialog whose page lays the view out; none while the view lays itself out.
    CControlHtmlDlg* m_htmlHost = nullptr;
    // The window the HTML interface hosts this view's UI in; attached to a window only while
    // the HTML interface hosts the dialog (CHaldorDlg::GetViewUiTarget), never created here.
    CWnd m_uiHostWindow;
};
