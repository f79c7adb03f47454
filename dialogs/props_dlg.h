// The native scene panel of a view: its scene choice and sources list. A child dialog of the
// view's host window, with the scene it shows, its grid of scene buttons (captions and paging),
// the microphone and speaker controls and the controls that take a tooltip.
#pragma once

#include <map>
#include <vector>

#include "dialogs/button_skin.h"
#include "dialogs/file_drop_list_ctrl.h"
#include "dialogs/label_edit_pin.h"
#include "dialogs/props_dlg_template.h"
#include "dialogs/row_colour_model.h"
#include "dialogs/slider_vol.h"
#include "dialogs/tool_tip_target.h"
#include "dialogs/tooltip_static_wrapper.h"
#include "platform/com/com_ptr.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/edit_ctrl.h"
#include "platform/mfc/image_list_ctrl.h"
#include "platform/mfc/list_ctrl.h"
#include "platform/mfc/scroll_bar.h"
#include "platform/mfc/static_ctrl.h"
#include "platform/mfc/tool_tip_ctrl.h"
#include "platform/text/cstring.h"
#include "platform/ui/cursors.h"
#include "scenes/scene_ref.h"

class CHaldorView;
class CMenu;
class CVideoItem;
class CVideoPlaceConfig;
struct ItemAddRequest;

// Where a control of the panel sits, in the panel's client pixels, and which of its edges follow
// the panel's growth beyond the size its layout was made for.
struct ControlRect {
    RECT rect{};
    INT anchorLeft = 0;
    INT anchorTop = 0;
    INT anchorRight = 0;
    INT anchorBottom = 0;
    INT visible = 1;
};

class CPropsDlg : public CDialog, public IButtonSkinMouseHoverLeave, public IFileDropListCtrlCB {
public:
    CPropsDlg() : CDialog(kPropsDlgTemplate) { m_sourceList.m_dropCallback = this; }
    ~CPropsDlg() override;

    // Three buttons a row, four rows shown at a time.
    static constexpr INT kSceneButtonColumns = 3;
    static constexpr INT kSceneButtonRows = 4;
    static constexpr INT kSceneButtonCount = kSceneButtonColumns * kSceneButtonRows;

    // Switches the panel's view to `ref` (-1: no scene) and tells the pages ("SceneChange").
    // Nothing for a disabled view and a listed scene; a scene at or beyond the scene limit is
    // refused ("DisabledScene:<view>:<scene>" to the settings page) and the panel shows the
    // current scene again. A scene another view shows is exchanged with it, except the program
    // view's, which no other view takes. `how` is -1 when the program asks, 0 and 1 for a click
    // and a double click of a scene button: a click on the view's scene, and the double click
    // after the click that switched, do not switch again. `transitionToken` and
    // `transitionAllowed` go to the dialog's scene loading unchanged. Without a view with an
    // owner only the shown scene is recorded.
    void SwitchScene(const SceneRef& ref, INT how, const WCHAR* transitionToken,
                     INT transitionAllowed);

    // After the scene list changed: the grid pages over all listed scenes plus one free button,
    // the first scene shown is pulled back so that no page past the end shows, and every button
    // takes its scene's name, "+" for the first free one, or nothing and hidden after that. With
    // `refreshCurrent` the panel first shows the view's current scene again. Nothing without a
    // view that has an owner.
    void RefreshSceneButtons(BOOL refreshCurrent);
    // Makes `ref` the view's current scene and shows its name (empty for none); with `scroll`
    // the grid scrolls by whole rows just far enough to show a listed scene's button.
    void SetCurrentScene(const SceneRef& ref, BOOL scroll);
    // Checks the button of the view's current scene (state 1) and of its split scene (state 2,
    // which wins), listed scenes only; the others are unchecked. Only while the panel has its
    // window.
    void UpdateSceneButtonStates();
    // Checks the preset button of the current preset of the scene the view shows (the default
    // layout without a scene); the others are unchecked.
    void UpdatePresetButtons();

    // The listed scene number scene button `window` shows; -1 for another window or a button
    // beyond the listed scenes.
    INT SceneIndexOfButton(HWND window) const;

    // ---- the scene and preset buttons as the user meets them
    // (dialogs/props_dlg_scene_buttons.cpp) ----

    // Scene buttons switch (a double click loads the current scene again), preset buttons
    // apply their preset. FALSE for a command of another control.
    BOOL OnPanelCommand(UINT id, UINT code);
    // Pages the grid by the scroll bar's `code`; `thumb` is the tracked row.
    void OnSceneScroll(UINT code, INT thumb);
    void OnButtonHover(int id, HWND button) override;
    void OnButtonLeave(int id, HWND button) override;
    // Drags of scene and preset buttons, the wheel's paging and the pages' report of every
    // mouse message of a scene button.
    void OnButtonMouseMessage(int id, HWND button, UINT message, WPARAM wParam,
                              LPARAM lParam) override;
    // Delete on a scene button deletes the view's current scene.
    void OnButtonKeyMessage(int id, HWND button, UINT message, WPARAM wParam,
                            LPARAM lParam) override;
    // The scene name edit renames the view's current scene.
    void OnSceneNameChange();

    CHaldorView* m_view = nullptr;  // the view the panel belongs to; set by the view

    // The scene the panel last switched to, and its name.
    SceneRef m_shownSceneRef;
    CString m_shownSceneName;
    // The last click on a scene button switched the view; the double click that follows it does
    // not switch again.
    BOOL m_justSwitched = 0;

    // ---- scene buttons: button k shows the scene numbered m_firstShownScene + k ----
    INT m_firstShownScene = 0;  // a multiple of the row length
    BOOL m_scrollBarShown = 0;  // shown while the scenes need more rows than the grid has
    INT m_scrollRowCount = 0;   // the scroll bar's range is 0 .. m_scrollRowCount - 1
    CString m_sceneButtonCaptions[kSceneButtonCount];
    BOOL m_sceneButtonShown[kSceneButtonCount] = {};
    CString m_sceneNameText;       // the scene name field: the current scene's name
    INT m_suppressNameChange = 0;  // raised while the panel writes the scene name itself
    INT m_sceneDragActive = 0;     // a scene button is dragged, from m_sceneDragSource
    INT m_sceneDragSource = 0;
    INT m_presetDragActive = 0;  // a preset button is dragged, from m_presetDragSource
    INT m_presetDragSource = 0;
    // The cursors of those drags: over the source itself, over a place it can go, over one it
    // cannot. The program's cursors live as long as it does and are never destroyed.
    HCURSOR m_arrowCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    HCURSOR m_dropCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(199));
    HCURSOR m_noDropCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(198));

    // ---- upkeep: the transition the main dialog shows in the panel ----
    CString m_transitionLabel;
    BOOL m_favouriteChecked = 0;  // the favourite button's check state
    BOOL m_notFavourite = 1;

    // ---- control texts: the controls that take a tooltip, by control id, and the tooltip
    // control they register in ----
    std::map<INT, IToolTipCtrl*> m_toolTipControls;  // not owned: the panel's own controls
    CToolTipCtrl m_toolTip;

    // ---- source list: one row per item of the view's scene, which the view's preview fills
    // (dialogs/props_dlg_source_list.cpp) ----

    // Selects exactly the rows of `items`, scrolling each into view, without handling the rows'
    // changes, then reports the selection. Nothing without the list's window.
    void SelectItems(const std::vector<ComPtr<CVideoItem>>& items);
    // Gives the width of the list to the name column with the group image while the view's
    // scene holds a group, else to the plain name column, and redraws the rows.
    void UpdateListColumns();
    // Enables Settings for exactly one selected row and Remove for any, and tells the pages:
    // "Button:Settings:%u:%u" and "Button:Remove:%u:%u" when a button changed,
    // "VideoItemSel:%u:%d" (the row counted from the bottom, -1 unless exactly one) and the
    // event "VideoItemMultisel" with the selected rows and their item ids.
    void ReportSelection();
    // Deletes every row, as the view's scene is about to change.
    void ClearSourceList();

    // Raised while the preview rewrites the rows or selects them; the list's row notices are
    // ignored meanwhile.
    INT m_listRebuilding = 0;

    // ---- add-source menus: sources the user adds to the view's current scene through the panel
    // (dialogs/props_dlg_add_menus.cpp), and the source list's row images
    // (dialogs/props_dlg_row_icons.cpp) ----

    // The Add button's menu of capture devices, media file, screen region, windows and games
    // (and, while an automation client drives the program, the page's own dialogs), opened
    // above the button; the chosen entry is added to the view's scene.
    void ShowAddMenu(const ItemAddRequest& request);
    // Adds the media file `path`, or the one an open-file dialog asks for when there is none.
    void AddMediaFile(const ItemAddRequest& request, const WCHAR* path);
    // The running games at `point` (none: the main dialog's client origin), tracked with the
    // extra menu `flags`; the chosen one is added, following the active game with `trackActive`.
    void ShowAddGameMenu(const ItemAddRequest& request, const POINT* point, UINT flags,
                         INT trackActive);
    // The video capture devices as the game menu shows the games; the chosen one is added and
    // the source graphs are brought up to date.
    void ShowAddCameraMenu(const ItemAddRequest& request, const POINT* point, UINT flags);
    // Adds the stream address `url`, or the one the address prompt asks for when there is none;
    // "rtmp://server+stream" becomes the stream player, "dsrtmp://" loses its "ds". The
    // settings are saved afterwards.
    void AddLiveStream(const ItemAddRequest& request, const WCHAR* url);
    // Rebuilds the row images at `width` x `height` for the source list and fits the Lock and
    // Visible columns to them.
    void SetRowIconSize(int width, int height);

    CImageList m_rowIcons;  // the source list's row images, made by SetRowIconSize

    // ---- source list rows as the user meets them, and the command buttons beside them
    // (dialogs/props_dlg_source_list_*.cpp, dialogs/props_dlg_commands*.cpp) ----

    // The list's notices: cells, tips, colours, renames, check boxes, selection and keys.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Move up, Move down, Settings, Remove, the audio buttons, the page-event buttons and the
    // scene and preset menus; the other commands go on to the dialog.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Dropped files become items of the view's scene, and rows moved by dragging are written
    // back; the pointer over a row highlights its item; clicks on the image cells expand groups,
    // unlock and show or hide items.
    int OnDropItem(CFileDropListCtrl* list, CString* path, int kind, int* row) override;
    void OnListMouseMove(CFileDropListCtrl* list, UINT flags, CPoint point) override;
    void OnListMouseLeave(CFileDropListCtrl* list) override;
    int OnListLButtonDown(CFileDropListCtrl* list, UINT flags, CPoint point) override;
    int OnListLButtonDblClk(CFileDropListCtrl* list, UINT flags, CPoint point) override;
    int OnListLButtonUp(CFileDropListCtrl* list, UINT flags, CPoint point) override;

    // Whether `item` is one of the items of the scene the view shows, or a child of one of its
    // groups: rows of other items are drawn empty and take no clicks.
    BOOL IsItemInViewScene(const CVideoItem* item) const;
    // Gives the view's scene the rows' items, the top row last, and each expanded group's scene
    // its indented rows likewise. Items the scene gained since the rows were last rebuilt stay
    // where they are; only `removed` items leave. Source graphs are brought up to date after the
    // render lock is let go. E_POINTER without a render engine, S_FALSE (nothing changed)
    // without the list's window.
    HRESULT SyncItemsToScene(const std::vector<const CVideoItem*>& removed = {});

    // The list buttons, also run by host commands: move the selected rows and write the order
    // back; remove the selected rows (a group's rows with it); open the one selected item's
    // settings at the cursor.
    void OnMoveUp();
    void OnMoveDown();
    void OnRemove();
    void OnSettings();
    // Without an automation client: the scenes to switch to, below the scene name.
    void ShowSceneMenu();
    // Without an automation client: the preset transition time, adding and removing presets of
    // the view's scene, below the preset buttons.
    void ShowPresetMenu();
    // What the two menus offer: the listed scenes as commands 1 and on, the view's current one
    // checked; the preset transition time (1), "Add preset" (2, off at three presets), the
    // "Remove preset" choices 2 and on (101 and on) and "Learn more about presets" (3). FALSE
    // when no menu could be made.
    BOOL BuildSceneMenu(CMenu& menu) const;
    static BOOL BuildPresetMenu(CMenu& menu, const CVideoPlaceConfig& scene);

    // The list's notices, one handler each; each answers what the list is told back.
    LRESULT OnSourceCellInfo(NMLVDISPINFOW& info);
    LRESULT OnSourceInfoTip(NMLVGETINFOTIPW& tip);
    LRESULT OnSourceCustomDraw(NMLVCUSTOMDRAW& draw);
    LRESULT OnSourceRenameBegin(const NMLVDISPINFOW& info);
    LRESULT OnSourceRenameEnd(const NMLVDISPINFOW& info);
    LRESULT OnSourceRowChanged(const NMLISTVIEW& change);
    LRESULT OnSourceKey(const NMLVKEYDOWN& key);
    // A click on a row's image cell: expands or collapses a group, unlocks, shows or hides.
    int OnSourceImageClick(UINT flags, CPoint point);
    // The command buttons' helpers: whether an automation client drives the program; a page
    // event "<event>[,<left>,<bottom> of anchor]" from "scenedlg:<view>", or from "view:<view>"
    // with `fromView`; the microphone or speakers following their button; the rows written back and
    // the scene configuration saved.
    BOOL AutomationClientAttached() const;
    void PostButtonEvent(const WCHAR* event, const CWnd* anchor, BOOL fromView = FALSE);
    void SwitchAudio(BOOL microphone);
    void WriteRowsToScene(const std::vector<const CVideoItem*>& removed);
    // Every active view that shows `scene`, or a group of it, rebuilds its rows.
    void RefreshViewsShowing(const CVideoPlaceConfig* scene);

    RowColourModel m_rowColours;   // rows of a source shown by several items share its colour
    INT m_listHover = 0;           // the list highlighted the item under the pointer
    CString m_displayText;         // the text a name cell last asked for
    CLabelEditPin m_labelEditPin;  // the rename field, while a row is renamed

    // ---- window: the panel's controls as the template makes them (dialogs/props_dlg_window.cpp)
    // ----

    // Binds the controls, lists those that take a tooltip, gives both volume sliders the main
    // dialog's five slider colours, records where the template put every control, lays the panel
    // out and makes the tooltip control.
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Sizes re-apply the layout; a DPI change resizes the row images.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- layout (dialogs/props_dlg_layout.cpp) ----

    // Rebuilds the layout from the template's for the view's layout mode and preset count, shows
    // and hides the controls, moves them, re-skins the scene and Go Live buttons for the mode and
    // refreshes the scene buttons. Nothing without a window.
    void LayoutControls();
    // Moves every control of the layout for a client area of cx x cy: anchored edges follow the
    // growth beyond the layout's base size. Then fits the list columns.
    void ApplyLayout(int cx, int cy);
    // Shows or hides the scene scroll bar, narrowing or widening the scene buttons to match, and
    // moves them; nothing in layout mode 1 or when nothing changes.
    void ShowSceneScrollBar(BOOL shown);
    // Switches the layout between narrow scene buttons beside the scroll bar and wide buttons
    // without it; moves nothing itself.
    void ArrangeSceneButtons(BOOL shown);

    SIZE m_initialSize{};                          // the window's size after the first resize
    std::map<HWND, ControlRect> m_templateLayout;  // every child as the template made it
    SIZE m_baseSize{};                     // the panel size the rectangles of m_layout are made for
    SIZE m_preferredSize{};                // the size the panel asks its view for
    std::map<HWND, ControlRect> m_layout;  // after a layout: only the anchored controls
    INT m_narrowButtonWidth = 0;           // scene-button widths with and without the scroll bar
    INT m_wideButtonWidth = 0;

    CFileDropListCtrl m_sourceList;  // rows: the items, as row data; indent 1 inside a group
    CStatic m_sceneLabelStatic;
    CStatic m_transitionLabelStatic;
    CStatic m_listBar;
    CStatic m_separator;
    CStatic m_edgeLine;  // marks the panel's width; never shown
    CEdit m_sceneNameEdit;
    CScrollBar m_sceneScrollBar;
    CButtonSkin m_sceneButtons[kSceneButtonCount];
    CButtonSkin m_moveUpButton;
    CButtonSkin m_moveDownButton;
    CButtonSkin m_addButton;
    CButtonSkin m_settingsButton;
    CButtonSkin m_removeButton;
    CButtonSkin m_sceneListButton;
    CButtonSkin m_presetFrame;
    CButtonSkin m_presetButtons[4];
    CButtonSkin m_presetListButton;
    CSliderVol m_micVolume;
    CButtonSkin m_micButton;  // captures the microphone while checked
    CSliderVol m_speakerVolume;
    CButtonSkin m_speakerButton;  // captures the speakers while checked
    CButtonSkin m_panelSettingsButton;
    CButtonSkin m_transitionButton;
    CButtonSkin m_transitionListButton;
    CButtonSkin m_favTransitionAddButton;
    CButtonSkin m_favTransitionListButton;
    CButtonSkin m_goLiveButton;
    CButtonSkin m_goLiveListButton;
    // The two labels stand among the tooltip targets for their texts only.
    CTooltipStaticWrapper m_transitionLabelTip;
    CTooltipStaticWrapper m_sceneLabelTip;

private:
    void RegisterToolTipControls();
    // WM_CTLCOLOR*: the separator's dark brush, the light brush of the list bar and the buttons
    // beside the list, the main dialog's skin colours for the rest.
    HBRUSH ControlColour(UINT message, WPARAM wParam, LPARAM lParam);
    // Hands pointer moves and leaves to the tooltip, asking for a leave after the first move.
    void RelayMouseToToolTip(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL m_mouseTracked = 0;
    void SkinControls();
    // Gives the panel's icon buttons their pictures, loaded from the program's icons.
    void SetButtonIcons();
    void DestroyButtonIcons();
    std::vector<HICON> m_buttonIcons;  // owned: the buttons only hold them
    void RecordTemplateLayout();
    void RecordShownScene(const SceneRef& ref, const CVideoPlaceConfig* scene);
    // Puts the captions, visibility and paging of the scene buttons into their windows.
    void ShowSceneButtons();
    void ShowSceneName();
    // Shows the grid from `row` (clamped to the scroll range) on.
    void PageSceneButtons(INT row);
    void ReportSceneButtonHover(HWND button, const WCHAR* what);
    void DragScene(UINT message, INT source, INT target);
    // The cursor over `target` while a button is dragged from `source`: the arrow over the
    // source itself, no drop over a target below `firstTarget`, else the drop cursor.
    void ShowDragCursor(INT target, INT source, INT firstTarget) const;
    void DragPreset(UINT message, INT source, INT target);
};

// What scene switching asks of a view's panel; nothing for a view without one.
// Empties the panel's source list before the view's scene changes.
void ClearScenePanelSourceList(CHaldorView& view);
// Lays the panel out for the view's new scene and checks that scene's current preset.
void LayoutScenePanel(CHaldorView& view);
