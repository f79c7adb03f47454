// The page functions an HTML dialog serves itself, each answering one page call (page_call.h)
// with the call's status: S_FALSE for arguments it does not take where the function says so.
#pragma once

#include "htmlui/page_call.h"
#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

using PageFunction = HRESULT (*)(PageCall& call);

// The function called `name`, compared exactly (case-sensitively); none for a name not served
// here.
PageFunction FindPageFunction(const CString& name);

// The page functions of dialogs, windows and views, files, the screen, media and the system, and
// of the "Cookie" and "DragDropWrapper" families: until they are served each
// answers as a name the dialog does not handle, S_FALSE with the result untouched.
HRESULT RunUnservedPageFunction(const CString& name, PageCall& call);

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
// "_resultHostCallback", "_errorHostCallback": the shell page answers such a call.
HRESULT ResultHostCallback(PageCall& call);
HRESULT ErrorHostCallback(PageCall& call);
HRESULT AppSubscribeEvents(PageCall& call);
HRESULT AppUnsubscribeEvents(PageCall& call);
