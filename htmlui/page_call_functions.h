// The page functions an HTML dialog serves itself, each answering one page call (page_call.h)
// with the call's status: S_FALSE for arguments it does not take where the function says so.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "htmlui/page_call.h"
#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

class CGlobalScriptContext;
class CHaldorDlg;
class CZorvicScriptDllCtx;
struct IZorvicScriptDllContext;

using PageFunction = HRESULT (*)(PageCall& call);

// The function called `name`, compared exactly (case-sensitively); none for a name not served
// here.
PageFunction FindPageFunction(const CString& name);

// ---- debug text (page_call_debug.cpp) ----
// "js_to_c": writes the text to the debug log; "mousedownclient," starts a caption drag.
HRESULT WritePageDebugText(PageCall& call);

// ---- the main dialog's text stores (page_call_stores.cpp) ----
HRESULT GetGlobalProperty(PageCall& call);
HRESULT GetProtectedProperty(PageCall& call);

// ---- the main dialog's properties and commands (page_call_app.cpp) ----
HRESULT AppGetProperty(PageCall& call);
HRESULT AppGetPropertyAsync(PageCall& call);
HRESULT AppSetProperty(PageCall& call);
HRESULT AppSetPropertyAsync(PageCall& call);
HRESULT AppCallFunction(PageCall& call);
HRESULT AppCallFunctionAsync(PageCall& call);
// "CallHost": raises the application event "htmlcall" with one or two texts.
HRESULT CallHost(PageCall& call);
// "SetBrowserProperty": keeps a named text in the dialog's browser property map, within the
// bounds of a store pages write (page_text_store_bounds.h).
HRESULT SetBrowserProperty(PageCall& call);

// ---- paths, configuration and restart (page_call_paths.cpp) ----
// "AppGetConfig" and "AppRestartAsAdmin" need level 255.
HRESULT AppGetConfig(PageCall& call);
HRESULT AppGetPath(PageCall& call);
HRESULT AppGetPathName(PageCall& call);
HRESULT AppRestartAsAdmin(PageCall& call);

// ---- script plug-ins (page_call_plugins.cpp) ----
HRESULT CallDll(PageCall& call);
// Offers the call of the plug-in function named by the call's first text to `context`'s
// plug-ins; true, with the handling plug-in's text as the result, when one handled it.
bool OfferPluginCall(const PageCallValues& call, CGlobalScriptContext& context,
                     IZorvicScriptDllContext* caller, std::vector<BSTR>& arguments);
// The libraries waiting for a grant (`pending`, when any) become the context's list and load;
// then OfferPluginCall.
bool LoadAndOfferPluginCall(const PageCallValues& call, CGlobalScriptContext& context,
                            const CString& pending, IZorvicScriptDllContext* caller,
                            std::vector<BSTR>& arguments);
HRESULT CallDllEx(PageCall& call);
HRESULT CheckDllGrant(PageCall& call);
HRESULT LoadDll(PageCall& call);
HRESULT GetDllVersion(PageCall& call);

// ---- the eyedropper (page_call_eyedropper.cpp) ----
// "SetCapture": starts the eyedropper for the calling frame; "ResetCapture": ends it.
HRESULT StartEyedropper(PageCall& call);
HRESULT StopEyedropper(PageCall& call);

// ---- text encryption (page_call_cipher.cpp) ----
// Fail while encryption is off or the cipher cannot work, rather than answer the text as it is.
HRESULT EncryptString(PageCall& call);
HRESULT DecryptString(PageCall& call);

// ---- host functions of the shell page and event subscriptions (page_call_host.cpp) ----
// "CallHostFunc": a call of the shell page's host functions, answered later in the calling frame.
HRESULT CallHostFunction(PageCall& call);
// The arguments after the first, each a text or empty (a null text); false for any other.
bool TakeTextArguments(const PageCallValues& call, std::vector<const WCHAR*>& texts);
// A host function call's arguments: E_INVALIDARG unless the first is a text (the function),
// S_FALSE when a further one is neither a text nor empty; S_OK with the further ones in `texts`.
HRESULT TakeHostFunctionArguments(const PageCallValues& call, std::vector<const WCHAR*>& texts);
// Hands the call of the host function named by the call's first text, with `texts`, to the main
// dialog's host context, answering `frame` of `target` under `callId`: the call's result is the
// id, or null when the host context refused it.
void ForwardHostFunctionCall(const PageCallValues& call, CHaldorDlg& mainDialog,
                             CZorvicScriptDllCtx* target, const CString& frame, INT callId,
                             const std::vector<const WCHAR*>& texts);
// "_resultHostCallback", "_errorHostCallback": the shell page answers such a call.
HRESULT ResultHostCallback(PageCall& call);
HRESULT ErrorHostCallback(PageCall& call);
HRESULT AppSubscribeEvents(PageCall& call);
HRESULT AppUnsubscribeEvents(PageCall& call);

// ---- views: the preview hosted in the dialog, its viewport and sources list
// (page_call_views.cpp) ----
// "GetViewId": the dialog's view; E_UNEXPECTED when it serves none.
HRESULT GetViewId(PageCall& call);
HRESULT AttachView(PageCall& call);
HRESULT DetachView(PageCall& call);
// "SetViewportRect" (view, left, top, right, bottom): scaled by the page's zoom.
HRESULT SetViewportRectangle(PageCall& call);
// "SetViewportRectSub" (view, rectangles cut out of the preview, '|'-separated).
HRESULT SetViewportCutOut(PageCall& call);
HRESULT SetPropsDialogSize(PageCall& call);
// "SourcesListOrder" and, with `save`, "SourcesListOrderSave".
HRESULT SourcesListOrder(PageCall& call, bool save);
// "SourcesListHighlight" and, with `select`, "SourcesListSelect": the work's integer outcome.
HRESULT SourcesListSend(PageCall& call, bool select);
HRESULT SourcesListShowProps(PageCall& call);
HRESULT SourcesListSubscription(PageCall& call, bool subscribe);
HRESULT SaveScenes(PageCall& call);
// "DlgShow" (slot 0) and "DlgShow2" (slot 1): the attached item's source's settings dialog.
HRESULT DlgShow(PageCall& call, INT slot);

// ---- the dialog's own window (page_call_window_look.cpp) ----
// "SetDialogSize" (width, height): the client size, scaled by the page's zoom.
HRESULT SetDialogSize(PageCall& call);
// "SetDialogMinSize" (width, height): the window grows around its centre to reach it.
HRESULT SetDialogMinSize(PageCall& call);
// "SetDialogIcon", "SetParentIcon" (icon file): Boolean, whether the icon loaded.
HRESULT SetDialogIcon(PageCall& call);
HRESULT SetParentIcon(PageCall& call);
HRESULT MaximizeWindow(PageCall& call);
HRESULT MinimizeWindow(PageCall& call);
HRESULT RestoreWindow(PageCall& call);
HRESULT GetWindowState(PageCall& call);
HRESULT GetHWND(PageCall& call);
HRESULT GetWindowPos(PageCall& call);
HRESULT GetZorvicWindowType(PageCall& call);
HRESULT EnableResizingBorder(PageCall& call);
// "MoveWindow": a caption drag from the pointer.
HRESULT StartCaptionDrag(PageCall& call);
HRESULT MouseDownClient(PageCall& call);
// "SetFocus": the keyboard focus to the page.
HRESULT FocusPage(PageCall& call);
HRESULT SetWindowTitle(PageCall& call);
// "SetWindowTitleHWND" (window, title): windows of this process only.
HRESULT SetWindowTitleHWND(PageCall& call);
HRESULT SetOffscreenConfig(PageCall& call);

// ---- dialogs and windows the page opens and closes (page_call_dialogs.cpp) ----
// What a page opens runs at no more than the level of the call that opened it.
HRESULT NewDialog(PageCall& call);
// "NewAutoDialog": Boolean false, nothing opened, from an auto dialog.
HRESULT NewAutoDialog(PageCall& call);
// "NewWindow" (name, description [, options]): below level 255 the description may name no
// window or shared texture to draw into (E_ACCESSDENIED).
HRESULT NewWindow(PageCall& call);
HRESULT CloseDialog(PageCall& call);
HRESULT Close(PageCall& call);
// "CloseWindow" (name): in-game overlay pages and layers, or a window the page opened.
HRESULT ClosePageWindow(PageCall& call);
HRESULT SetDialogResult(PageCall& call);

// ---- files and media (page_call_files.cpp) ----
enum class PickerKind : INT { kSave = 0, kOpen = 1, kFolder = 2 };
// The largest file "GetFileContent" reads.
constexpr std::size_t kMaxPageFileContentBytes = std::size_t{32} << 20;
// "OpenFileDialog", "SaveFileDialog", "OpenFolderDialog": the picker runs on the calling thread;
// the chosen path, null when cancelled.
HRESULT RunPicker(PageCall& call, PickerKind kind);
// Their "Async" forms: the picker runs on the window thread and answers the calling frame.
HRESULT RunPickerAsync(PageCall& call, PickerKind kind);
// "GetFileContent" (path): the file in Base64, null for an empty, missing or unreadable file or
// one beyond kMaxPageFileContentBytes. Below level 255 only files the user chose in this
// dialog's pickers (E_ACCESSDENIED otherwise).
HRESULT GetFileContent(PageCall& call);
// The file at `path` as the call's result: its bytes in Base64; null for an empty, missing or
// unreadable file or one beyond kMaxPageFileContentBytes.
void AnswerFileContent(const PageCallValues& call, const CString& path);
// "GetSwfSize" (movie): "width,height" in pixels; null when the movie cannot be read. Below
// level 255 only a movie the user chose in this dialog's pickers (E_ACCESSDENIED otherwise).
HRESULT GetSwfSize(PageCall& call);
// "GetVideoDuration" (media file or address): answered later in the calling frame. Below level
// 255 a file only when the user chose it in this dialog's pickers (E_ACCESSDENIED otherwise).
HRESULT ProbeVideoDuration(PageCall& call);

// ---- the pointer, the screen, pictures, menus and screen areas (page_call_screen.cpp) ----
HRESULT GetCursorPosition(PageCall& call);
// "SetCursorPos" and "GetScreenPixel" need level 255 (E_ACCESSDENIED).
HRESULT SetCursorPosition(PageCall& call);
HRESULT GetScreenPixel(PageCall& call);
// "GetFrame" (slot 0), "GetFrame2" (slot 1) ([format [, quality]]): from level 20, the level
// that may read an item's properties (E_ACCESSDENIED below).
HRESULT GetFrame(PageCall& call, INT slot);
// "GetAutoCrop" (tolerance, clamped to 0..255).
HRESULT GetAutoCrop(PageCall& call);
// "TrackPopupMenu" (menu XML): the command chosen, answered later.
HRESULT RequestPopupMenu(PageCall& call);
HRESULT SelScreenArea(PageCall& call);

// ---- the system and the browser component (page_call_system.cpp) ----
// A message number a page names: "system,N" (N), "user,N" or a bare N (WM_USER + N), "app,N"
// (WM_APP + N).
struct PageMessage {
    UINT number = 0;
    bool system = false;
};
PageMessage ParsePageMessage(std::u16string_view text);
HRESULT GetCompositionEnabled(PageCall& call);
// "OpenUrl" (address [, show command]): http and https addresses only (Boolean false else).
HRESULT OpenUrl(PageCall& call);
// Whether a page at `level` may write the user's clipboard: pages the user vouched for (the
// level of those that may change scenes), never a web page.
bool MayWriteClipboard(UINT level);
// "CopyToClipboard" (text): E_ACCESSDENIED unless MayWriteClipboard.
HRESULT CopyPageTextToClipboard(PageCall& call);
// "PostMessageToParent" (message [, wParam [, lParam]]): never the main dialog's own messages,
// and "system" numbers at level 255 only (E_ACCESSDENIED).
HRESULT PostMessageToParent(PageCall& call);
HRESULT CheckEncoderAvailHW(PageCall& call);
// "CookieSet", "CookieDelete": level 255 only (E_ACCESSDENIED).
HRESULT CookieSet(PageCall& call);
HRESULT CookieDelete(PageCall& call);
HRESULT DragDropWrapperEnable(PageCall& call);
HRESULT DragDropWrapperIsEnabled(PageCall& call);
