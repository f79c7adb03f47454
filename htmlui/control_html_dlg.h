// An HTML dialog of the interface host: a browser host dialog that shows one page and tells the
// dialog that opened it what happens in it. Its browser is the base's: made when the window is,
// let go with the window. Each page load gets a fresh script context.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/host_context.h"
#include "app/locked_text_store.h"
#include "engines/browser/browser_component.h"
#include "htmlui/attached_item_ref.h"
#include "htmlui/border_dlg.h"
#include "htmlui/browser_downloads.h"
#include "htmlui/cef_dialog.h"
#include "htmlui/device_change_subscriptions.h"
#include "htmlui/html_dialog_offscreen.h"
#include "htmlui/html_dialog_script_slot.h"
#include "htmlui/html_window_options.h"
#include "htmlui/locked_ptr.h"
#include "htmlui/page_frame_set.h"
#include "htmlui/picker_choices.h"
#include "htmlui/ui_event_handler.h"
#include "htmlui/web_content_downloads.h"
#include "htmlui/window_message_subscriptions.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"
#include "platform/ui/monitors.h"
#include "platform/ui/regions.h"
#include "platform/ui/window_position.h"

// The dialog template of HTML dialogs.
constexpr UINT kControlHtmlDlgTemplate = 181;
// What an HTML dialog's UI-event queue posts to its window: WM_USER + 17.
constexpr UINT kHtmlDialogUIEventMessage = 1041;
// The timer that watches the pointer for an auto dialog, and its period.
constexpr UINT_PTR kAutoDialogTimer = 100;
constexpr UINT kAutoDialogTimerPeriodMs = 100;
// The address markup text loads as when nothing names another: the loopback host, so that the
// page's relative references stay on this machine.
inline constexpr const WCHAR* kLoopbackPageAddress = u"http://localhost/";

class CControlHtmlDlgHook;
class CHaldorDlg;
struct PageSceneActivations;

// The UI-event handler base is destroyed before the browser host base: the queue closes, and
// waits for its posters, while the window object is still whole.
class CControlHtmlDlg : public CCefDialog, public CUIEventHandler {
public:
    class CHtmlUIEvent;

    // `parent`: the owner of a modal dialog or the parent of a child window; none for a
    // top-level window.
    explicit CControlHtmlDlg(CWnd* parent = nullptr);
    ~CControlHtmlDlg() override;
    CControlHtmlDlg(const CControlHtmlDlg&) = delete;
    CControlHtmlDlg& operator=(const CControlHtmlDlg&) = delete;

    // Browser options the page is created with (XML; empty for none). Of its root only
    // "cookiepath", "cookiepersist" and "localrequestctx" reach the browser.
    void SetExtraConfiguration(const CString& text) { m_extraConfiguration = text; }
    // The page that NavigateAndWait loads: markup and addresses that stand on their own
    // (html_page_address.h) as given, a file name in the program's folder; none when empty.
    // `baseUrl`: the address markup loads as; the loopback address when empty.
    void SetPage(const CString& address, const CString& baseUrl);
    // Loads the page set last in the dialog's browser and waits up to `milliseconds`,
    // dispatching window messages, for its load event; 0 starts loading without waiting.
    // E_UNEXPECTED without a page, E_NOTIMPL without a browser (before the window is made), the
    // browser's failure to start the load; in each case the load event is signalled at once.
    // Else S_OK, whether or not the load ended in time.
    HRESULT NavigateAndWait(DWORD milliseconds);
    // Runs the dialog's own modal loop: the modal flag is set and the main dialog's modeless
    // windows are disabled for as long. The loop's result.
    INT_PTR DoModal() override;
    // Saves the placement of a tracked window, cuts the page's script context off and lets the
    // browser and the window go.
    BOOL DestroyWindow() override;
    // A windowless page also gets the key messages of the dialog's other windows.
    BOOL PreTranslateMessage(MSG* msg) override;

    // Signalled once a page load has ended or failed; auto-reset, so one waiter takes each
    // signal, and each load resets it when it starts. Owned by the dialog.
    HANDLE PageLoadedEvent() const { return m_pageLoaded; }
    // The current page's script context, also the event sink views and items call the page
    // through; none before the window is made and after it goes.
    ComPtr<CZorvicScriptDllCtx> CurrentScriptContext() { return m_eventSink.Current(); }

    // ---- what the browser asks of the dialog, and what it tells it ----

    // The browser's configuration: local files readable and web security off (the program's
    // own pages read the program's files), the frame rate and zoom the window flags ask for,
    // the cookie settings of the extra configuration and the background colour.
    HRESULT GetBrowserConfiguration(CString& configuration) override;
    // Every host function the page may call, comma-separated.
    HRESULT GetFunctionNames(CString& names) override;
    // One call of the page's (control_html_dlg_page_call.cpp); S_FALSE for a name the dialog
    // does not handle, with the result untouched. A call from a document whose origin is not its
    // top document's, whatever the page's configuration lets frames do to each other, is refused
    // (E_ACCESSDENIED), nothing done.
    HRESULT OnPageCall(const CString& name, VARIANT* arguments, LONG count,
                       const CString& frameName, UINT64 frameId, const PageCaller& caller,
                       VARIANT* result) override;
    // Each tells the opener, when there is one; none changes the dialog's own window text, and
    // every one answers S_OK, so navigation always goes on.
    HRESULT OnLoadStart(const CString& url) override;
    HRESULT OnLoadEnd(const CString& url, LONG status) override;
    HRESULT OnLoadError(const CString& url, LONG code, const CString& failedUrl,
                        const CString& errorText) override;
    HRESULT OnTitleChange(const CString& title) override;
    HRESULT OnBeforeNavigation(const CString& url) override;
    // The page's resource requests are served by the main dialog, at the page's trust level;
    // E_FAIL without a main dialog.
    HRESULT OnResourceRequest(const CString& url, CString& mimeType, CString& content) override;
    // A window the page opens: adopted as a popup dialog of this one (S_OK), or left to the
    // component (S_FALSE); see html_dialog_new_window.h.
    HRESULT OnNewWindow(const CString& url, ICefBrowser* newBrowser, const CString& windowName,
                        LONG ignored, const CString& openerFrame) override;
    // The page's browser downloads (control_html_dlg_downloads.cpp), told to the page's main
    // frame as "OnDownloadBegin", "OnDownloadUpdate" and "OnDownloadCancel" with their state.
    // Begin: S_FALSE declines a download the page does not take (see BrowserDownloads::Begin),
    // S_OK takes it at `path`. Update: S_FALSE asks the component to cancel a download the page
    // cancelled. Both answer E_POINTER without a download and a failure to read its id.
    HRESULT OnDownloadBegin(ICefDownloadItem* item, CString& path, LONG* flag) override;
    HRESULT OnDownloadUpdate(ICefDownloadItem* item, LONG reserved, LONG* flag) override;
    // The page cancels its download `id`: true when the dialog knows it; the next update of it
    // cancels it.
    bool CancelDownload(UINT id) { return m_browserDownloads.Cancel(id); }
    // Where the page wants its downloads, and whether it takes them ("DownloadSetDetails").
    BrowserDownloads m_browserDownloads;
    // What the user chose in this dialog's pickers.
    PickerChoices m_pickerChoices;
    // The folders the page's downloads may go into (or below): the user's download folder
    // first, then the folders the user chose in this dialog's pickers.
    std::vector<CString> DownloadRoots() const;
    // The contents the page asked the host to fetch ("GetWebContent"); they stop, unanswered,
    // before the dialog goes.
    WebContentDownloads m_webContentDownloads;

    // What the page keeps for its host to read by name (a global script's page properties),
    // under the page-property lock: the page's requests write it while host callers read it.
    std::optional<CString> PageProperty(const CString& name) const;
    void SetPageProperty(const CString& name, const CString& value);

    // The texts the page keeps with "SetBrowserProperty", by key.
    LockedTextStore m_browserProperties;

    // ---- the dialogs it opens ----

    // The text the page left for its opener ("SetDialogResult"), under the result lock.
    CString DialogResult() const;
    void SetDialogResult(const CString& result);
    // Modal loops (child dialogs, file dialogs, menus) running inside this dialog.
    LONG BusyCount() const { return m_busyCount; }
    // Whether a modal loop runs inside this dialog: its own, or one it opened (a child dialog, a
    // file dialog, a menu). The dialog must not be deleted until the loop ends.
    bool RunsAModalLoop() const {
        return m_busyCount > 0 || IsModalLoopRunning() ||
               (m_ownedDialog && m_ownedDialog->IsModalLoopRunning());
    }
    // Whether code of the dialog that runs or dispatches messages is under way on some thread: a
    // run of its UI-event queue, or a wait that serves the thread's messages (a request sent to
    // the window thread, a page load waited for). A message served there may reach code that
    // deletes dialogs, and this one must outlive that code.
    bool IsDispatching() const { return m_dispatchDepth > 0; }
    // Whether the dialog must not be deleted now: a modal loop runs inside it, or its code that
    // dispatches messages is under way.
    bool IsInUse() const { return RunsAModalLoop() || IsDispatching(); }
    // Counts a run of code that serves the window thread's messages for this dialog
    // (IsDispatching) for as long as it lasts.
    class DispatchingScope {
    public:
        explicit DispatchingScope(CControlHtmlDlg& dialog) : m_depth(dialog.m_dispatchDepth) {
            ++m_depth;
        }
        ~DispatchingScope() { --m_depth; }
        DispatchingScope(const DispatchingScope&) = delete;
        DispatchingScope& operator=(const DispatchingScope&) = delete;

    private:
        std::atomic<int>& m_depth;
    };
    // Lets the owned dialog go, or the window opened under `name`, unless a modal loop or the
    // queue of it runs (IsInUse): deleting it then would pull it from under that code. S_OK (also
    // when there is none), or HRESULT_FROM_WIN32(ERROR_BUSY) with it kept. The window thread.
    HRESULT ReleaseOwnedDialog();
    HRESULT ReleaseNamedWindow(const CString& name);
    // Whether the dialog's destruction has begun: nothing reaches its page any more.
    bool IsClosing() const { return m_destroyed; }
    void EnterModalChild() { ++m_busyCount; }
    void LeaveModalChild() { --m_busyCount; }
    // The main dialog most operations act through, and the view the dialog belongs to (-1 for
    // none). Set by the creator before the window is made; the main dialog outlives the dialog.
    CHaldorDlg* m_mainDialog = nullptr;
    INT m_viewIndex = -1;
    // The window the dialogs and pickers the page opens are owned by: the main dialog's window
    // for the dialog's view (the first view when it names none), or the dialog itself without a
    // main dialog.
    CWnd* ViewUiTarget();
    // The dialog that opened this one as a modal child, and its request: the request's frame is
    // the opener's frame that hears of this dialog's loads.
    CControlHtmlDlg* m_opener = nullptr;
    ComPtr<CHtmlUIEvent> m_openerRequest;
    // The dialog opened last as a modal child; replaced by the next one, deleted with this one.
    std::unique_ptr<CControlHtmlDlg> m_ownedDialog;
    // The popups the page opened by name, each replaced by the next of its name and deleted
    // with this dialog. The window thread only.
    std::map<CString, std::unique_ptr<CControlHtmlDlg>> m_namedWindows;
    // For a popup: the dialog whose page opened it, and that page's frame.
    CControlHtmlDlg* m_windowOpener = nullptr;
    CString m_windowOpenerFrame;
    // For a window a page opened with "NewWindow": the copy of a picture drawn into it, which
    // lives as long as the window.
    ComPtr<IUnknown> m_externalWorkspace;

    // ---- page requests, queued to the window's thread ----

    // The handler's post or send with this dialog as the event's Dialog. E_FAIL once the dialog's
    // destruction has given its views and items back; E_POINTER for no event.
    HRESULT PostUIEvent(CHtmlUIEvent* event);
    HRESULT SendUIEvent(CHtmlUIEvent* event);
    // Runs one request on the window's thread.
    HRESULT ExecuteUIEvent(CHtmlUIEvent* event);
    // Closes the dialog, its owned dialog first: no further request runs and its items go
    // back; a modal loop ends with IDOK; a modeless window tells its page ("OnClose();") and its
    // window opener ("OnCloseWindow('name');"), and hides (its owner deletes it later). The
    // shell's close also ends the program.
    void RequestClose();
    // Clips the window to `clip` (screen coordinates): it shows only where its client area and
    // `clip` meet, nothing when they do not; an empty `clip` removes the clipping. Any thread.
    void SetClippingRect(const RECT& clip);
    // Runs "UpdateControls();" in the page, which reads its settings again, and counts the
    // pointer as back inside an auto dialog. S_OK.
    HRESULT RunUpdateControls();
    // Describes the offscreen composition's scene for the current client area again.
    void UpdateOffscreenScene();
    // The page's scene XML before (`after` false) or after its own picture in the offscreen
    // composition; the scene is described again. A text that is no well-formed fragment leaves
    // the part as it was (E_INVALIDARG).
    HRESULT SetOffscreenPagePart(bool after, const CString& xml);
    // The frames that asked to decide about closing ("OnCloseRequest();"): while there are any,
    // WM_CLOSE leaves the window open, unless the session ends. Also told of the session's end.
    PageFrameSet m_closeCallbackFrames;
    // The frames told of device interfaces that arrive or go ("OnDeviceChange"), with the
    // window's registration for those notices; it ends when the last frame leaves or the window
    // goes.
    DeviceChangeSubscriptions m_deviceChangeFrames;
    // The window messages frames asked to hear of ("OnWindowMessage").
    WindowMessageSubscriptions m_windowMessageSubscriptions;
    // Ends the current run of the queue after the event that runs; the close operation raises
    // it so that no further request runs on a page being closed.
    void StopDraining() { m_stopDraining = true; }
    // The functions of the shell page that pages and plug-ins call through the dialog.
    void SetHostContext(IZorvicHostContext* context) { m_hostContext.Set(context); }
    // The held host context with a reference of its own; none when there is none.
    ComPtr<IZorvicHostContext> GetHostContext() const { return m_hostContext.Get(); }
    CLockedPtr<ComPtr<IZorvicHostContext>> m_hostContext;

    // ---- set by the creator before the window is made ----

    // The dialog runs its own modal loop (DoModal sets it); the shell's creator sets it too, so
    // that the window's creation loads the page and waits for it.
    BOOL m_modal = FALSE;
    // The dialog closes itself when the user leaves it.
    BOOL m_isAutoDialog = FALSE;
    // The page pinned its auto dialog: it stays while the pointer is elsewhere, and the pointer
    // is not pulled back into it. Set by page calls from other threads.
    std::atomic<bool> m_pinned{false};
    // The shell: closing its window ends the program (posts the quit message), and closing
    // does not ask the page first.
    BOOL m_closeEndsProgram = FALSE;
    BOOL m_closeWithoutAsking = FALSE;
    // How long a modal dialog's creation waits for its page, in milliseconds; 0 for 1000, and
    // never more than a minute.
    DWORD m_firstLoadTimeout = 0;
    // The key its placement is saved under, and whether the placement is tracked.
    CString m_windowName;
    BOOL m_trackPlacement = FALSE;
    // The window's and the page's background colour (0x00BBGGRR).
    COLORREF m_backgroundColour = 0;
    // The dialog's background, a brush of that colour made the first time it is asked for.
    HBRUSH m_dialogBrush = nullptr;
    // The smallest size the user may drag the window to, in 96-DPI units; none when {0, 0}.
    // Read by the window's size tracking and set by page calls from other threads.
    CLockedPtr<SIZE> m_minimumSize;
    // The client size OnInitDialog gives the window, in 96-DPI units; kept when either is 0.
    SIZE m_initialSize{0, 0};
    // The window text OnInitDialog sets; kept when empty.
    CString m_title;
    // Run in the page's main frame after each completed load; none when empty.
    CString m_loadEndScript;
    // The frame that lets the user resize a borderless window; its minimum follows the DPI.
    CBorderDlg m_border;

    // The script group a page belongs to: a global script's window carries the script's name,
    // the trust level its page calls run at (while the name is set; 255 otherwise) and the
    // script's parameter text as it was when the window was made.
    CString m_groupName;
    UINT m_trustLevel = 255;
    CString m_parameterText;
    // The most its page calls and resource requests run at, whatever the group: a dialog opened
    // for a caller of lower trust (an item's "NewDialog") keeps that caller's level, and a dialog
    // or window a page opened runs at no more than the call that opened it did.
    UINT m_trustCeiling = 255;
    // Takes the opener's script group and trust, capped by `callerLevel`, the level of the call
    // that opens this dialog.
    void TakeTrustFrom(const CControlHtmlDlg& opener, UINT callerLevel);
    // The level the page's resource requests are served at, and that of what the page opens.
    UINT PageLevel() const { return m_trustLevel < m_trustCeiling ? m_trustLevel : m_trustCeiling; }
    // The icon the page gave the window ("SetDialogIcon"); destroyed with the dialog.
    HICON m_dialogIcon = nullptr;

    DWORD m_mode = 0;  // the window flag word, set before the window is made
    CString m_extraConfiguration;
    CString m_page;
    CString m_baseUrl;
    // The scene items the page works with, by slot.
    CAttachedItemRef m_attachedItems[2];
    // While set, an auto dialog that hides keeps its items and marks the reset as pending; the
    // page clears it ("LockVideoItemsReset") and the pending reset then happens. Window thread.
    bool m_lockItemsOnReset = false;
    bool m_resetPending = false;
    // The scenes the page keeps active (page_call_scene_activation.h); made on the first.
    // Window thread.
    std::shared_ptr<PageSceneActivations> m_sceneActivations;
    // Gives both slots' items back, slot 0 first, with their raises; what the page wants of
    // each slot stays.
    void DetachVideoItems();
    // The options the page gives the windows it opens, by window name and as defaults.
    HtmlWindowOptions m_windowOptions;
    // The steps after a modal loop run inside this dialog, in this order: an auto dialog that is
    // not under the pointer takes the foreground, and, unless pinned, the pointer back 10 pixels
    // inside its window; then it closes when the user deactivated it meanwhile.
    void ReclaimForeground();
    void CloseIfDeactivated();

    // ---- upkeep: what the page says of the views it hosts, by view index ----
    std::map<INT, RECT> m_viewportRects;       // where each view goes
    std::map<INT, CString> m_viewportCutOuts;  // the holes cut into each view's preview
    // Paints the non-client frame in the background colour (html_dialog_frame_paint.h).
    void PaintFrame(HRGN region);

    // Shows the file or folder picker a request describes (Number2: 1 open, 0 save, 2 folder;
    // Text1 default extension, Text2 initial name or folder, Number1 its flags, Text3 filter of
    // descriptions and patterns separated by '|'), owned by the window of the dialog's view, in
    // the modal frame. True with the chosen path in `text` (with OFN_ALLOWMULTISELECT every one,
    // joined by '|'), which the dialog remembers as chosen by the user (m_pickerChoices); false,
    // `text` unchanged, when cancelled. The window thread.
    bool RunFileDialog(const CHtmlUIEvent& request, CString& text);

    // ---- pictures for the page (control_html_dlg_pictures.cpp); any thread ----

    // Keeps a copy of `frame` (a BITMAPINFOHEADER and its pixels) for ComputeAutoCrop, then
    // encodes it as EncodeFrameToBase64Image does; a frame that fails to encode is kept too.
    HRESULT KeepFrameAndEncode(CString& text, const BYTE* frame, const CString& imageType,
                               LONG quality);
    // The crop of the frame kept last (frame_auto_crop.h); E_FAIL before any.
    HRESULT ComputeAutoCrop(RECT* rectangle, int tolerance);
    // Grabs the screen's pixels in `rectangle` (screen coordinates) for GetScreenPixel.
    // E_INVALIDARG for an empty rectangle; E_FAIL when the grab fails, the old grab then kept.
    HRESULT CaptureScreenRect(const RECT& rectangle);
    // The colour of the screen at `point` as 0x00BBGGRR. The grab is reused for points inside it
    // for up to 1000 ms, then renewed with the whole monitor nearest to the point. E_FAIL for a
    // point on no monitor or a failed grab, `colour` then unchanged.
    HRESULT GetScreenPixel(POINT point, COLORREF* colour);

    // ---- the eyedropper (control_html_dlg_eyedropper.cpp) ----

    // Starts the eyedropper for `frame`, which hears of the pointer's moves, the pick and the
    // cancel; a frame that had it running is told it was cancelled. Whether it started: never
    // before the window is made nor once it goes. Any thread.
    bool StartEyedropper(const CString& frame);
    // Ends the eyedropper without telling the page. Any thread.
    void StopEyedropper();

protected:
    // Subscribed messages, mouse buttons, activation and device changes are told to the page,
    // and an auto dialog deactivated closes; WM_CLOSE asks the close-callback frames first; the
    // session's end is told to them.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The window flag word (m_mode) shapes the window's styles, and the UI-event queue posts to
    // the window from here on; no more once it has gone (PostNcDestroy), which also ends its
    // registration for device notices.
    void PreSubclassWindow() override;
    void PostNcDestroy() override;
    // Makes the browser and the offscreen composition, sizes and titles the window, gives the
    // page its script context; a modal dialog then loads its page, an auto dialog starts
    // watching the pointer. FALSE for a child window, which must not take the focus.
    BOOL OnInitDialog() override;
    // The shell ends the program; other dialogs close (RequestClose).
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR id);
    // The client rectangle follows the window, and the clipping with it.
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSize(UINT type, int cx, int cy);
    // The first show gives a tracked window its kept placement, then maximizes or minimizes the
    // window as its flags ask.
    afx_msg void OnShowWindow(BOOL show, UINT status);
    // The minimum size (when both sides are set, scaled to the window's DPI) and, with the
    // maximize flags, the maximized size and position.
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg LRESULT OnUIEventMessage(WPARAM wParam, LPARAM lParam);
    // The dialog's own background is its background colour; controls keep the base's colours.
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT controlType);
    // With flag kHtmlDialogPaintsFrame the dialog paints its frame itself.
    afx_msg LRESULT OnNcPaintMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcActivateMessage(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    // Makes this dialog the event's Dialog: E_FAIL once destruction has begun, E_POINTER for no
    // event.
    HRESULT AddressUIEvent(CHtmlUIEvent* event);
    // The client size asked for, scaled to the window's DPI and widened by its frame.
    void ApplyInitialSize();
    // An auto dialog that may close itself now: visible and enabled, with no modal loop of its
    // own or of a child.
    bool MayCloseItself() const;
    // Whether `window` is this dialog's window or one of its descendants.
    bool IsOwnWindow(HWND window) const;
    // Whether the pointer is over the dialog, or the dialog holds the mouse capture.
    bool IsPointerInside() const;
    // Every tick of the pointer watch: an auto dialog left for more than 300 ms closes itself.
    void WatchPointer();
    // What an auto dialog does when the user leaves it: tells the page, gives its items back and
    // saves the scene configuration, and hides; its creator shows it again on the next use.
    void CloseAutoDialog();
    // WM_ACTIVATE with `state` (WA_INACTIVE, WA_ACTIVE or WA_CLICKACTIVE): the active flag, an
    // auto dialog's close when deactivated, then "OnActivate(state);" in the page and the same
    // number to the page process.
    void OnActivation(UINT state);
    // "OnWindowMessage(message, 'wParam', 'lParam');" in each frame subscribed to `message`.
    void TellSubscribedFrames(UINT message, WPARAM wParam, LPARAM lParam);
    // With a maximize flag, the window rectangle that covers exactly the flag's area of
    // `monitor`, sizing border outside and caption inside; none without a flag or monitor.
    std::optional<RECT> MaximizedWindowRect(HMONITOR monitor) const;
    // While maximized with a maximize flag, a move or resize of the window is turned into that
    // rectangle on the monitor nearest to where it would go.
    void KeepMaximizedPlacement(WINDOWPOS& position) const;
    // Sets the window's region from the clipping and client rectangles. Called without the
    // clipping lock: setting a region may send the window messages, and the window thread takes
    // that lock on moves and resizes.
    void ApplyClippingRect();
    // The frame the page asked for last, for its crop.
    CCritSec m_lastFrameLock;
    std::vector<BYTE> m_lastFrame;  // under m_lastFrameLock
    // The last screen grab: BGRA pixels of `area` in top-down rows, taken at `tick`.
    struct ScreenGrab {
        std::vector<uint32_t> pixels;
        RECT area{};
        DWORD tick = 0;
    };
    CCritSec m_screenGrabLock;
    ScreenGrab m_screenGrab;  // under m_screenGrabLock

    // What the eyedropper's hook posted (WM_EYEDROPPER), told to the eyedropper's frame.
    void OnEyedropperEvent(WPARAM event, LPARAM point);
    // Runs `script` in every close-callback frame; whether there were any.
    bool TellCloseCallbackFrames(const CString& script);
    // Asks the close-callback frames, unless the dialog closes without asking; whether any was
    // asked, which leaves the decision to the page.
    bool AskPageToClose();
    // Tells the dialog whose page opened this one by name that it closed.
    void TellWindowOpenerOfClose();
    // Stores a tracked window's placement under its name.
    void CaptureTrackedPlacement();
    // Runs `script` in the opener's frame that asked for this dialog, when there is an opener.
    void TellOpener(const CString& script);
    // What the destructor gives back to the main dialog: the page's event sink and the views.
    void ReturnToMainDialog();

    // The window's and the page's composition in the render engine, for a windowless dialog.
    HtmlDialogOffscreen m_offscreenComposition;
    // The page's script context and the browser it runs scripts in.
    HtmlDialogScriptSlot m_eventSink;
    HANDLE m_pageLoaded = nullptr;
    mutable CCritSec m_resultLock;
    CString m_dialogResult;  // under the result lock
    mutable CCritSec m_pagePropertyLock;
    std::map<CString, CString> m_pageProperties;  // under the page-property lock
    std::atomic<LONG> m_busyCount{0};
    // Raised by the destructor once views and items are given back: no more requests.
    std::atomic<bool> m_destroyed{false};
    std::atomic<bool> m_stopDraining{false};
    // Runs of the UI-event queue and message-serving waits under way, nested when one serves a
    // message that starts another; any thread.
    std::atomic<int> m_dispatchDepth{0};
    // When the pointer watch first found the pointer outside; none while it is inside. The
    // window thread only.
    std::optional<DWORD> m_outsideSince;
    // The clipping rectangle a page set and the client rectangle, both in screen coordinates.
    mutable CCritSec m_clippingLock;
    RECT m_clippingRect{};  // under the clipping lock; empty for none
    RECT m_clientRect{};    // under the clipping lock
    // Counts the changes of either rectangle, so that a region set from an older pair is set
    // again from the newest. Under the clipping lock.
    unsigned m_clippingChanges = 0;
    // Whether the window is the active one, as WM_ACTIVATE last said. The window thread only.
    bool m_active = false;
    // The window has not been shown yet. The window thread only.
    bool m_firstShowPending = true;
    // The eyedropper's hook, and the frame that started it, under the hook's lock. The hook runs
    // only while the window does: it stops when the window goes, and no start is taken before
    // the window is made or after it goes.
    std::unique_ptr<CControlHtmlDlgHook> m_eyedropperHook;
    CString m_eyedropperFrame;
};
