// The page functions of a browser source that answer at once, on the component's thread, and
// the dispatch of every name. A browser source's page may come from anywhere, so each function
// keeps to what a page at kBrowserSourcePageLevel may do: no host store, file, address of this
// machine, cookie or download folder beyond that level, and script plug-ins only with the
// source's grant.
#include "sources/browser_source_page_calls.h"

#include <array>
#include <atomic>
#include <iterator>
#include <utility>
#include <vector>

#include "app/main_dialog.h"
#include "common/util/fixed_length_text_setting.h"
#include "common/xml/xml_parser2.h"
#include "control/plugins/global_script_context.h"
#include "htmlui/download_places.h"
#include "htmlui/html_page_address.h"
#include "htmlui/page_call_cipher.h"
#include "htmlui/page_call_functions.h"
#include "htmlui/page_text_store_bounds.h"
#include "htmlui/script_dll_ctx.h"
#include "htmlui/script_dll_ctx_frame.h"
#include "htmlui/web_content_downloads.h"
#include "platform/text/number_parse.h"
#include "platform/ui/clipboard.h"
#include "sources/video_source.h"

const WCHAR kBrowserSourcePageFunctionNames[] =
    u"SetRenderParams,SetParams,GetConfiguration,GetVolume,GetGlobalProperty,"
    u"GetProtectedProperty,GetLocalProperty,GetLocalPropertyAsync,GetLocalProperty1,"
    u"GetLocalPropertyAsync1,GetLocalProperty2,GetLocalPropertyAsync2,SetLocalProperty,"
    u"SetLocalPropertyAsync,SetLocalProperty1,SetLocalPropertyAsync1,SetLocalProperty2,"
    u"SetLocalPropertyAsync2,EncryptString,DecryptString,AttachVideoItem1,AttachVideoItem2,"
    u"CallInner,CallInnerAsync,CallInner1,CallInnerAsync1,CallInner2,CallInnerAsync2,CallHost,"
    u"CallHostFunc,CallDll,CallDllEx,CheckDllGrant,LoadDll,GetDllVersion,SetBrowserProperty,"
    u"GetFileContent,GetWebContent,AppGetProperty,AppGetPropertyAsync,AppSetProperty,"
    u"AppSetPropertyAsync,AppCallFunc,AppCallFuncAsync,CopyToClipboard,ItemSubscribeEvents,"
    u"ItemUnsubscribeEvents,UpdateSharedHandle,GetZorvicWindowType,CookieSet,CookieDelete,"
    u"DownloadCancel,DownloadSetDetails";

namespace browser_source_page_calls {
namespace {

using Call = BrowserSourcePageCall;
using Request = CVideoItemCefBrowserCB::CCefBrowserCBUIEvent;

constexpr WCHAR kBuiltInSourceCipherTag[] = u"Zorvic browser src cipher1";
static_assert(std::size(kBuiltInSourceCipherTag) == 26 + 1);
constexpr const WCHAR* kGrantRequestEvent = u"OnDllGrantRequestForSource";
// The level the host's own stores and plug-in calls need.
constexpr UINT kFullTrust = 255;

FixedLengthTextSetting& SourceCipherTag() {
    static auto* setting = new FixedLengthTextSetting(kBuiltInSourceCipherTag, true);
    return *setting;
}

CVideoSource* Owner(const Call& call) {
    return call.owner.Get();
}

CHaldorDlg* MainDialogOf(const Call& call) {
    return Owner(call) != nullptr ? Owner(call)->owner : nullptr;
}

// ---- the source's settings ----

HRESULT SetRenderParams(Call& call) {
    if (!call.HasExactTexts(1)) {
        return E_INVALIDARG;
    }
    SIZE size{};
    if (const HRESULT hr = ReadRequestedRenderSize(call.Text(0), size); FAILED(hr)) {
        return hr;
    }
    if (CVideoSource* owner = Owner(call)) {
        {
            CAutoLock hold(&owner->pageLock);
            owner->pageRenderSize = size;
        }
        // The render object and the items belong to the window thread: the size is applied
        // there.
        ComPtr<Request> request;
        if (SUCCEEDED(call.MakeRequest(kApplyRenderSizeRequest, -1, -1, 0, request))) {
            call.callback.PostRequest(*request);
        }
    }
    call.SetBoolean(true);
    return S_OK;
}

HRESULT SetParams(Call& call) {
    if (!call.HasExactTexts(1)) {
        return E_INVALIDARG;
    }
    if (CVideoSource* owner = Owner(call)) {
        CJXXMLParser2 document;
        if (const HRESULT hr = document.LoadXml(call.Text(0)); FAILED(hr)) {
            return hr;
        }
        {
            CAutoLock hold(&owner->pageLock);
            owner->browserParams = call.Text(0);
        }
        ComPtr<Request> request;
        if (SUCCEEDED(call.MakeRequest(kReadBrowserOptionsRequest, 0, -1, 0, request))) {
            call.callback.PostRequest(*request);
        }
    }
    call.SetBoolean(true);
    return S_OK;
}

HRESULT GetConfiguration(Call& call) {
    CString value;
    if (CVideoSource* owner = Owner(call)) {
        CAutoLock hold(&owner->callMapLock);
        const auto found = owner->pluginCallMap.find(CString(u"Configuration"));
        if (found != owner->pluginCallMap.end()) {
            value = found->second;
        }
    }
    call.SetText(value.GetString());
    return S_OK;
}

HRESULT SetBrowserProperty(Call& call) {
    if (!call.HasExactTexts(2)) {
        return E_INVALIDARG;
    }
    if (CVideoSource* owner = Owner(call)) {
        const CString key(call.Text(0));
        const CString value(call.Text(1));
        CAutoLock hold(&owner->callMapLock);
        if (!FitsPageStoreBounds(owner->pluginCallMap, key, value)) {
            return kPageStoreFull;
        }
        owner->pluginCallMap[key] = value;
    }
    call.SetBoolean(true);
    return S_OK;
}

HRESULT GetVolume(Call& call) {
    CVideoSource* owner = Owner(call);
    call.SetInteger(owner != nullptr ? owner->pageVolume.load() : 0);
    return S_OK;
}

// The main dialog's stores need full trust, which a browser source's page never has.
HRESULT ReadHostStore(Call& call) {
    if (!call.HasExactTexts(1)) {
        return E_INVALIDARG;
    }
    if (Owner(call) == nullptr) {
        call.SetText(u"");
        return S_OK;
    }
    return E_ACCESSDENIED;
}

// ---- the owner, the attached items and the host, through requests ----

HRESULT PostTargetRequest(Call& call, INT code, LONG texts, INT target) {
    if (!call.HasTexts(texts)) {
        return E_INVALIDARG;
    }
    ComPtr<Request> request;
    if (const HRESULT hr = call.MakeRequest(code, 0, texts > 1 ? 1 : -1, target, request);
        FAILED(hr)) {
        return hr;
    }
    return call.PostAsynchronous(*request);
}

// "CallInner…" and "AppCallFunc…": the request is made first; a second argument that is a text
// is passed.
HRESULT PostFunctionRequest(Call& call, INT code, INT target) {
    ComPtr<Request> request;
    if (const HRESULT hr = call.MakeRequest(code, 0, 1, target, request); FAILED(hr)) {
        return hr;
    }
    if (request->Text1 == nullptr) {
        return E_INVALIDARG;
    }
    return call.PostAsynchronous(*request);
}

HRESULT AttachVideoItem(Call& call, INT target) {
    if (!call.HasExactTexts(1)) {
        return E_INVALIDARG;
    }
    ComPtr<Request> request;
    if (const HRESULT hr = call.MakeRequest(kAttachItemRequest, 0, -1, target, request);
        FAILED(hr)) {
        return hr;
    }
    if (const HRESULT hr = call.callback.PostRequest(*request); FAILED(hr)) {
        return hr;
    }
    call.SetBoolean(true);
    return S_OK;
}

HRESULT ItemSubscription(Call& call, INT code) {
    if (!call.HasTexts(1)) {
        return E_NOTIMPL;
    }
    ComPtr<Request> request;
    if (const HRESULT hr = call.MakeRequest(code, 0, -1, 0, request); FAILED(hr)) {
        return hr;
    }
    return call.PostAsynchronous(*request);
}

HRESULT CallHost(Call& call) {
    if (!(call.Count() == 1 && call.HasTexts(1)) && !call.HasExactTexts(2)) {
        return E_INVALIDARG;
    }
    CHaldorDlg* mainDialog = MainDialogOf(call);
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    CString name;
    name.Format(u"htmlcallsrc:%s", Owner(call)->ItemList().GetString());
    mainDialog->m_appEventQueue.PostAppOnEvent(name.GetString(), call.Text(0), call.Text(1));
    call.SetBoolean(true);
    return S_OK;
}

// "CallHostFunc": the shell page's host functions, answered later in the calling frame.
HRESULT CallHostFunction(Call& call) {
    std::vector<const WCHAR*> texts;
    if (const HRESULT hr = TakeHostFunctionArguments(call, texts); hr != S_OK) {
        return hr;
    }
    CHaldorDlg* mainDialog = MainDialogOf(call);
    if (mainDialog == nullptr) {
        return RPC_E_DISCONNECTED;
    }
    ForwardHostFunctionCall(call, *mainDialog, Owner(call)->scriptContext.Get(), call.FrameName(),
                            NextBrowserSourceCallId(), texts);
    return S_OK;
}

// ---- script plug-ins ----

bool IsGranted(const Call& call) {
    CHaldorDlg* mainDialog = MainDialogOf(call);
    return mainDialog != nullptr &&
           (mainDialog->m_settings.m_pluginGrantAll != 0 || Owner(call)->pageGranted.load() != 0);
}

// A missing grant asks the host for one, naming the source's items.
HRESULT RefuseWithoutGrant(const Call& call) {
    MainDialogOf(call)->m_appEventQueue.PostAppOnEvent(
        kGrantRequestEvent, Owner(call)->ItemList().GetString(), nullptr);
    return E_ACCESSDENIED;
}

// The source's own plug-in context, made on first need and given the host's load policy.
ComPtr<CGlobalScriptContext> SourcePluginContext(CVideoSource& owner, CHaldorDlg& mainDialog) {
    ComPtr<CGlobalScriptContext> context;
    {
        CAutoLock hold(&owner.pageLock);
        if (!owner.pluginContext) {
            owner.pluginContext = mainDialog.CreateCustomDllContext();
        }
        context = owner.pluginContext;
    }
    if (context) {
        mainDialog.ApplyPluginPolicy(*context);
    }
    return context;
}

// "CallDll" and "CallDllEx": both need the grant, since the host's built-in plug-ins run with
// its full powers like any other.
HRESULT CallPlugins(Call& call, bool extended) {
    if (call.Text(0) == nullptr) {
        return E_NOTIMPL;
    }
    CHaldorDlg* mainDialog = MainDialogOf(call);
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    if (!IsGranted(call)) {
        return RefuseWithoutGrant(call);
    }
    std::vector<const WCHAR*> texts;
    if (!TakeTextArguments(call, texts)) {
        return S_FALSE;
    }
    std::vector<BSTR> arguments;
    for (const WCHAR* text : texts) {
        arguments.push_back(const_cast<BSTR>(text));
    }
    CVideoSource& owner = *Owner(call);
    ComPtr<CZorvicScriptDllCtx2> caller = new CZorvicScriptDllCtx2();
    caller->SetTarget(owner.scriptContext.Get(), call.FrameName().GetString());
    const ComPtr<CGlobalScriptContext> first =
        mainDialog->FindScriptDllContext(nullptr, extended ? TRUE : FALSE);
    if (first && OfferPluginCall(call, *first, caller.Get(), arguments)) {
        return S_OK;
    }
    if (extended) {
        CString pending;
        bool hasContext = false;
        {
            CAutoLock hold(&owner.pageLock);
            pending = std::exchange(owner.pendingLibraries, CString());
            hasContext = static_cast<bool>(owner.pluginContext);
        }
        // The source's own context is made only for libraries to load.
        const ComPtr<CGlobalScriptContext> own =
            pending.IsEmpty() && !hasContext ? nullptr : SourcePluginContext(owner, *mainDialog);
        if (own && LoadAndOfferPluginCall(call, *own, pending, caller.Get(), arguments)) {
            return S_OK;
        }
    }
    return E_NOTIMPL;
}

HRESULT CheckGrant(Call& call) {
    if (Owner(call) == nullptr) {
        return E_UNEXPECTED;
    }
    call.SetText(IsGranted(call) ? u"1" : u"0");
    return S_OK;
}

HRESULT LoadDll(Call& call) {
    if (call.Text(0) == nullptr) {
        return E_NOTIMPL;
    }
    CHaldorDlg* mainDialog = MainDialogOf(call);
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    CVideoSource& owner = *Owner(call);
    const CString list(call.Text(0));
    if (!IsGranted(call)) {
        {
            CAutoLock hold(&owner.pageLock);
            owner.pendingLibraries = list;
        }
        return RefuseWithoutGrant(call);
    }
    {
        CAutoLock hold(&owner.pageLock);
        owner.pendingLibraries.Empty();
    }
    if (const ComPtr<CGlobalScriptContext> context = SourcePluginContext(owner, *mainDialog)) {
        context->SetLibraryList(list);
        context->LoadPlugins();
    }
    call.SetBoolean(true);
    return S_OK;
}

HRESULT GetDllVersion(Call& call) {
    if (call.Text(0) == nullptr) {
        return E_NOTIMPL;
    }
    CHaldorDlg* mainDialog = MainDialogOf(call);
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    CString version;
    mainDialog->GetDllVersion(&version, CString(call.Text(0)));
    call.SetText(version.GetString());
    return S_OK;
}

// ---- text encryption, files, web and system ----

HRESULT RunCipher(Call& call, bool encrypt) {
    if (!call.HasExactTexts(1)) {
        return E_INVALIDARG;
    }
    CVideoSource* owner = Owner(call);
    if (owner == nullptr) {
        return E_UNEXPECTED;
    }
    CString location;
    {
        CAutoLock hold(&owner->textLock);
        location = owner->textCopy;
    }
    return RunPageCipher(call, owner->owner, location, GetBrowserSourceCipherTag(), encrypt);
}

HRESULT GetFileContent(Call& call) {
    if (!call.HasExactTexts(1)) {
        return E_INVALIDARG;
    }
    // A page from the network reads no file of this machine.
    if (call.FromWebPage()) {
        return E_ACCESSDENIED;
    }
    AnswerFileContent(call, CString(call.Text(0)));
    return S_OK;
}

HRESULT GetWebContent(Call& call) {
    if (!call.HasExactTexts(1)) {
        return E_INVALIDARG;
    }
    CVideoSource* owner = Owner(call);
    if (owner == nullptr) {
        return E_UNEXPECTED;
    }
    // A page from the network has its own browser for that, under the browser's own rules.
    if (call.FromWebPage()) {
        return E_ACCESSDENIED;
    }
    const ComPtr<ICefBrowser> page = call.callback.GetPage();
    const INT callId = NextBrowserSourceCallId();
    // Never an address of this machine or its private networks at this page's level.
    const HRESULT hr =
        owner->webContentDownloads->Start(page.Get(), callId, call.FrameName(), call.Text(0), true);
    if (FAILED(hr)) {
        return hr;
    }
    call.SetInteger(callId);
    return S_OK;
}

HRESULT CopyToClipboard(Call& call) {
    if (call.Text(0) == nullptr) {
        return E_NOTIMPL;
    }
    CHaldorDlg* mainDialog = MainDialogOf(call);
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    // A page from anywhere does not write the user's clipboard.
    if (!MayWriteClipboard(kBrowserSourcePageLevel)) {
        return E_ACCESSDENIED;
    }
    mainDialog->CopyTextToClipboard(call.Text(0), CF_UNICODETEXT);
    call.SetBoolean(true);
    return S_OK;
}

HRESULT GetWindowType(Call& call) {
    call.SetText(u"source");
    return S_OK;
}

HRESULT UpdateSharedHandle(Call& call) {
    if (call.Count() != 2) {
        return E_NOTIMPL;
    }
    call.SetBoolean(false);
    return S_OK;
}

// Cookies of the shared browser store are the host's to set: only at full trust.
HRESULT CookieCall(Call&) {
    return E_ACCESSDENIED;
}

HRESULT DownloadCancel(Call& call) {
    if (call.Text(0) == nullptr) {
        return E_NOTIMPL;
    }
    // Ids are unsigned; the leading-number rule reads them as the component writes them.
    call.SetInteger(call.callback.CancelDownload(ParseULong(call.Text(0), 10)) ? 1 : 0);
    return S_OK;
}

HRESULT DownloadSetDetails(Call& call) {
    if (call.Count() == 0) {
        return E_NOTIMPL;
    }
    // The page does not choose the folder: downloads land in the user's download folder.
    const std::vector<CString> roots{UserDownloadFolder(MainDialogOf(call))};
    const bool taken = call.callback.downloads.SetDetails(call.Text(0), call.TextOrIntegerAt(1, 0),
                                                          call.TextOrIntegerAt(2, 0), roots, false);
    call.SetInteger(taken ? 1 : 0);
    return S_OK;
}

// ---- the table ----

using Function = HRESULT (*)(Call& call);

struct NamedFunction {
    const WCHAR* name;
    Function function;
};

template <INT code, LONG texts, INT target>
HRESULT TargetRequest(Call& call) {
    return PostTargetRequest(call, code, texts, target);
}

template <INT code, INT target>
HRESULT FunctionRequest(Call& call) {
    return PostFunctionRequest(call, code, target);
}

const std::array kFunctions{
    NamedFunction{u"SetRenderParams", SetRenderParams},
    NamedFunction{u"SetParams", SetParams},
    NamedFunction{u"GetConfiguration", GetConfiguration},
    NamedFunction{u"SetBrowserProperty", SetBrowserProperty},
    NamedFunction{u"GetVolume", GetVolume},
    NamedFunction{u"GetGlobalProperty", ReadHostStore},
    NamedFunction{u"GetProtectedProperty", ReadHostStore},
    NamedFunction{u"GetLocalProperty", TargetRequest<kTargetPropertyGetRequest, 1, 0>},
    NamedFunction{u"GetLocalPropertyAsync", TargetRequest<kTargetPropertyGetRequest, 1, 0>},
    NamedFunction{u"GetLocalProperty1", TargetRequest<kTargetPropertyGetRequest, 1, 1>},
    NamedFunction{u"GetLocalPropertyAsync1", TargetRequest<kTargetPropertyGetRequest, 1, 1>},
    NamedFunction{u"GetLocalProperty2", TargetRequest<kTargetPropertyGetRequest, 1, 2>},
    NamedFunction{u"GetLocalPropertyAsync2", TargetRequest<kTargetPropertyGetRequest, 1, 2>},
    NamedFunction{u"SetLocalProperty", TargetRequest<kTargetPropertySetRequest, 2, 0>},
    NamedFunction{u"SetLocalPropertyAsync", TargetRequest<kTargetPropertySetRequest, 2, 0>},
    NamedFunction{u"SetLocalProperty1", TargetRequest<kTargetPropertySetRequest, 2, 1>},
    NamedFunction{u"SetLocalPropertyAsync1", TargetRequest<kTargetPropertySetRequest, 2, 1>},
    NamedFunction{u"SetLocalProperty2", TargetRequest<kTargetPropertySetRequest, 2, 2>},
    NamedFunction{u"SetLocalPropertyAsync2", TargetRequest<kTargetPropertySetRequest, 2, 2>},
    NamedFunction{u"AttachVideoItem1", [](Call& call) { return AttachVideoItem(call, 1); }},
    NamedFunction{u"AttachVideoItem2", [](Call& call) { return AttachVideoItem(call, 2); }},
    NamedFunction{u"CallInner", FunctionRequest<kTargetFunctionRequest, 0>},
    NamedFunction{u"CallInnerAsync", FunctionRequest<kTargetFunctionRequest, 0>},
    NamedFunction{u"CallInner1", FunctionRequest<kTargetFunctionRequest, 1>},
    NamedFunction{u"CallInnerAsync1", FunctionRequest<kTargetFunctionRequest, 1>},
    NamedFunction{u"CallInner2", FunctionRequest<kTargetFunctionRequest, 2>},
    NamedFunction{u"CallInnerAsync2", FunctionRequest<kTargetFunctionRequest, 2>},
    NamedFunction{u"AppGetProperty", TargetRequest<kHostPropertyGetRequest, 1, 0>},
    NamedFunction{u"AppGetPropertyAsync", TargetRequest<kHostPropertyGetRequest, 1, 0>},
    NamedFunction{u"AppSetProperty", TargetRequest<kHostPropertySetRequest, 2, 0>},
    NamedFunction{u"AppSetPropertyAsync", TargetRequest<kHostPropertySetRequest, 2, 0>},
    NamedFunction{u"AppCallFunc", FunctionRequest<kHostFunctionRequest, 0>},
    NamedFunction{u"AppCallFuncAsync", FunctionRequest<kHostFunctionRequest, 0>},
    NamedFunction{u"CallHost", CallHost},
    NamedFunction{u"CallHostFunc", CallHostFunction},
    NamedFunction{u"CallDll", [](Call& call) { return CallPlugins(call, false); }},
    NamedFunction{u"CallDllEx", [](Call& call) { return CallPlugins(call, true); }},
    NamedFunction{u"CheckDllGrant", CheckGrant},
    NamedFunction{u"LoadDll", LoadDll},
    NamedFunction{u"GetDllVersion", GetDllVersion},
    NamedFunction{u"ItemSubscribeEvents",
                  [](Call& call) { return ItemSubscription(call, kItemSubscribeRequest); }},
    NamedFunction{u"ItemUnsubscribeEvents",
                  [](Call& call) { return ItemSubscription(call, kItemUnsubscribeRequest); }},
    NamedFunction{u"EncryptString", [](Call& call) { return RunCipher(call, true); }},
    NamedFunction{u"DecryptString", [](Call& call) { return RunCipher(call, false); }},
    NamedFunction{u"GetFileContent", GetFileContent},
    NamedFunction{u"GetWebContent", GetWebContent},
    NamedFunction{u"CopyToClipboard", CopyToClipboard},
    NamedFunction{u"GetZorvicWindowType", GetWindowType},
    NamedFunction{u"UpdateSharedHandle", UpdateSharedHandle},
    NamedFunction{u"CookieSet", CookieCall},
    NamedFunction{u"CookieDelete", CookieCall},
    NamedFunction{u"DownloadCancel", DownloadCancel},
    NamedFunction{u"DownloadSetDetails", DownloadSetDetails},
};
static_assert(kFunctions.size() == 53);

}  // namespace
}  // namespace browser_source_page_calls

HRESULT DispatchBrowserSourcePageCall(BrowserSourcePageCall& call, const CString& name) {
    using namespace browser_source_page_calls;
    for (const NamedFunction& entry : kFunctions) {
        if (name == entry.name) {
            return entry.function(call);
        }
    }
    if (name.str().starts_with(u"Cookie")) {
        return S_FALSE;
    }
    return E_NOTIMPL;
}

INT NextBrowserSourceCallId() {
    static std::atomic<INT> counter{0};
    return ++counter;
}

HRESULT SetBrowserSourceCipherTag(const WCHAR* tag) {
    return browser_source_page_calls::SourceCipherTag().Set(tag);
}

CString GetBrowserSourceCipherTag() {
    return browser_source_page_calls::SourceCipherTag().Get();
}

HRESULT ReadRequestedRenderSize(const WCHAR* paramsXml, SIZE& size) {
    CJXXMLParser2 document;
    if (const HRESULT hr = document.LoadXml(paramsXml); FAILED(hr)) {
        return hr;
    }
    // A page may ask for any size; the engine draws at most this much.
    const LONG width =
        std::min(ParseLong(document.GetValueString(u"params\\width", u"0").GetString(), 10),
                 kMaxBrowserSourceRenderSide);
    const LONG height =
        std::min(ParseLong(document.GetValueString(u"params\\height", u"0").GetString(), 10),
                 kMaxBrowserSourceRenderSide);
    size = width < 1 || height < 1 ? SIZE{0, 0} : SIZE{width, height};
    return S_OK;
}
