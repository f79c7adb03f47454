#include "control/properties/global_script_keys.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/description_numbers.h"
#include "app/main_dialog.h"
#include "control/plugins/global_script_context.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/script_call_text.h"
#include "items/video_item.h"
#include "platform/files/path_canonical.h"
#include "platform/module/executable_folder.h"
#include "platform/text/number_parse.h"
#include "scenes/scene_config.h"
#include "sources/video_source.h"

namespace {

// The page holds no property of that name.
constexpr HRESULT kNoSuchPageProperty = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

// Handles one key once its level passed; `name` is the key's argument (empty for keys without).
using KeyHandler = HRESULT (*)(CHaldorDlg& dialog, PropertyCall& call, const CString& name);

ComPtr<CGlobalScriptContext> ExistingScript(CHaldorDlg& dialog, const CString& name) {
    return dialog.FindScriptDllContext(name.GetString(), FALSE);
}

// The script's context, made when there is none yet; E_FAIL when it cannot be made.
HRESULT ScriptMadeOnDemand(CHaldorDlg& dialog, const CString& name,
                           ComPtr<CGlobalScriptContext>& script) {
    script = dialog.FindScriptDllContext(name.GetString(), TRUE);
    return script ? S_OK : E_FAIL;
}

// "globalscript:": the script's page; writing the empty text removes the script.
HRESULT ScriptConfigurationKey(CHaldorDlg& dialog, PropertyCall& call, const CString& name) {
    if (call.read) {
        const ComPtr<CGlobalScriptContext> script = ExistingScript(dialog, name);
        if (!script) {
            return E_INVALIDARG;
        }
        call.value = script->Configuration();
        return S_OK;
    }
    if (call.value.IsEmpty()) {
        dialog.RemoveGlobalScript(name);
        return S_OK;
    }
    ComPtr<CGlobalScriptContext> script;
    if (const HRESULT hr = ScriptMadeOnDemand(dialog, name, script); FAILED(hr)) {
        return hr;
    }
    script->SetConfiguration(call.value);
    dialog.SetupScriptWindow(script.Get());
    return S_OK;
}

// "globalscriptparams:": the text a script's window reads its trust level from when it is made.
HRESULT ScriptParametersKey(CHaldorDlg& dialog, PropertyCall& call, const CString& name) {
    CAutoLock lock(&dialog.m_scriptLock);
    const auto found = dialog.m_globalScriptParams.find(name);
    if (call.read) {
        if (found == dialog.m_globalScriptParams.end()) {
            return E_INVALIDARG;
        }
        call.value = found->second;
    } else if (call.value.IsEmpty()) {
        if (found != dialog.m_globalScriptParams.end()) {
            dialog.m_globalScriptParams.erase(found);
        }
    } else {
        dialog.m_globalScriptParams[name] = call.value;
    }
    return S_OK;
}

HRESULT LibraryListOf(CGlobalScriptContext& context, PropertyCall& call) {
    if (call.read) {
        call.value = context.LibraryList();
    } else {
        context.SetLibraryList(call.value);
        context.LoadPlugins();
    }
    return S_OK;
}

// "globalscriptdll:": a global script's plug-in libraries; a write makes the script.
HRESULT ScriptLibrariesKey(CHaldorDlg& dialog, PropertyCall& call, const CString& name) {
    ComPtr<CGlobalScriptContext> script;
    if (call.read) {
        script = ExistingScript(dialog, name);
        if (!script) {
            return E_INVALIDARG;
        }
    } else if (const HRESULT hr = ScriptMadeOnDemand(dialog, name, script); FAILED(hr)) {
        return hr;
    }
    return LibraryListOf(*script, call);
}

// "globalscriptdll" and "globalscriptdllex": the built-in and the internal context's libraries.
HRESULT BuiltInLibrariesKey(CHaldorDlg& dialog, PropertyCall& call, const CString&) {
    const ComPtr<CGlobalScriptContext>& context = call.key == u"globalscriptdllex"
                                                      ? dialog.m_internalScriptContext
                                                      : dialog.m_builtInScriptContext;
    if (!context) {
        return E_INVALIDARG;
    }
    return LibraryListOf(*context, call);
}

HRESULT AllowUnsignedKey(CHaldorDlg& dialog, PropertyCall& call, const CString&) {
    CAutoLock lock(&dialog.m_scriptLock);
    if (call.read) {
        call.value.Format(u"%d", dialog.m_allowUnsignedPlugins != 0 ? 1 : 0);
    } else {
        dialog.m_allowUnsignedPlugins = ParseLong(call.value.str(), 10) != 0 ? 1 : 0;
    }
    return S_OK;
}

// A relative folder (haldor::files::IsRelativePath) lies in the executable's folder; the leading
// '\' a configuration written for the program's folder may carry is dropped, so "\plugins" and
// "plugins" name the same folder.
CString PluginFolderFrom(const CString& value) {
    const std::u16string& text = value.str();
    if (!haldor::files::IsRelativePath(text)) {
        return value;
    }
    const std::size_t start = text.find_first_not_of(u'\\');
    CString folder(GetExecutableFolder());
    folder += u"\\";
    if (start != std::u16string::npos) {
        folder += CString(std::u16string_view(text).substr(start));
    }
    return folder;
}

HRESULT PluginFolderKey(CHaldorDlg& dialog, PropertyCall& call, const CString&) {
    const CString folder = call.read ? CString() : PluginFolderFrom(call.value);
    CAutoLock lock(&dialog.m_scriptLock);
    if (call.read) {
        call.value = dialog.m_pluginFolder;
    } else {
        dialog.m_pluginFolder = folder;
    }
    return S_OK;
}

HRESULT ScriptWindowKey(CHaldorDlg& dialog, PropertyCall& call, const CString& name) {
    if (!call.read) {
        return E_NOTIMPL;
    }
    const ComPtr<CGlobalScriptContext> script = ExistingScript(dialog, name);
    if (!script) {
        return E_INVALIDARG;
    }
    const HWND window = script->ScriptWindow().GetSafeHwnd();
    call.value = DecimalText(WindowNumber(window));
    return S_OK;
}

// "globalscriptprop:<name>:<property>", split at every ':' of the key as written; pieces after
// the property are ignored.
HRESULT ScriptPagePropertyKey(CHaldorDlg& dialog, PropertyCall& call, const CString&) {
    const PropertyKey key = call.keyAsWritten;
    const std::size_t nameStart = key.find(u':') + 1;
    const std::size_t nameEnd = key.find(u':', nameStart);
    if (nameEnd == PropertyKey::npos) {
        return E_INVALIDARG;
    }
    const PropertyKey name = key.substr(nameStart, nameEnd - nameStart);
    const PropertyKey rest = key.substr(nameEnd + 1);
    const PropertyKey property = rest.substr(0, rest.find(u':'));
    if (name.empty() || property.empty()) {
        return E_INVALIDARG;
    }
    const ComPtr<CGlobalScriptContext> script = ExistingScript(dialog, CString(name));
    if (!script) {
        return E_INVALIDARG;
    }
    CControlHtmlDlg& window = script->ScriptWindow();
    if (call.read) {
        const std::optional<CString> value = window.PageProperty(CString(property));
        if (!value) {
            return kNoSuchPageProperty;
        }
        call.value = *value;
        return S_OK;
    }
    CString statement;
    if (const HRESULT hr = BuildSetterCall(statement, CString(property), call.value); FAILED(hr)) {
        return hr;
    }
    const HRESULT hr = window.ExecuteScript(statement.GetString());
    return FAILED(hr) ? hr : S_OK;
}

// "globalscriptdllgrant:": the grant stored for the script, as it was written; the empty text
// clears it.
HRESULT ScriptGrantKey(CHaldorDlg& dialog, PropertyCall& call, const CString& name) {
    ComPtr<CGlobalScriptContext> script;
    if (call.read) {
        script = ExistingScript(dialog, name);
        if (!script) {
            return E_INVALIDARG;
        }
        call.value = script->Grant();
        return S_OK;
    }
    if (const HRESULT hr = ScriptMadeOnDemand(dialog, name, script); FAILED(hr)) {
        return hr;
    }
    script->SetGrant(call.value);
    return S_OK;
}

// "globalscriptdlldogrant:": reads whether the script's grant holds; a non-zero write grants the
// script's current configuration, zero takes the grant back.
HRESULT ScriptDoGrantKey(CHaldorDlg& dialog, PropertyCall& call, const CString& name) {
    ComPtr<CGlobalScriptContext> script;
    if (call.read) {
        script = ExistingScript(dialog, name);
        if (!script) {
            return E_INVALIDARG;
        }
        const HRESULT hr = dialog.CheckDllGrant(*script);
        if (FAILED(hr)) {
            return hr;
        }
        call.value = hr == S_OK ? u"1" : u"0";
        return S_OK;
    }
    if (const HRESULT hr = ScriptMadeOnDemand(dialog, name, script); FAILED(hr)) {
        return hr;
    }
    CString token;
    if (ParseLong(call.value.str(), 10) != 0) {
        if (const HRESULT hr = script->MakeGrantToken(&token); FAILED(hr)) {
            return hr;
        }
    }
    script->SetGrant(token);
    return S_OK;
}

// Every item source of every scene (listed, internal and nested) in the order the scenes are
// walked, one entry per item; held, so that a page the call reaches may change the scenes.
std::vector<ComPtr<CVideoSource>> ItemSourcesOfEveryScene(const CHaldorDlg& dialog) {
    std::vector<ComPtr<CVideoSource>> sources;
    dialog.presentation.ForEachScene([&sources](const CVideoPlaceConfig* scene) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            if (item && item->source) {
                sources.push_back(item->source);
            }
        }
    });
    return sources;
}

// "globalprop:": calls the property's setter in every global script's page, then in the
// plug-in page of every item source; sources without a page, and failures, are passed over.
HRESULT GlobalPropertyKey(CHaldorDlg& dialog, PropertyCall& call, const CString& name) {
    if (call.read) {
        return E_NOTIMPL;
    }
    CString statement;
    if (const HRESULT hr = BuildSetterCall(statement, name, call.value); FAILED(hr)) {
        return hr;
    }
    dialog.BroadcastToGlobalScripts(statement.GetString());
    for (const ComPtr<CVideoSource>& source : ItemSourcesOfEveryScene(dialog)) {
        source->SetPluginConfiguration(name, call.value);
    }
    return S_OK;
}

HRESULT GrantAllKey(CHaldorDlg& dialog, PropertyCall& call, const CString&) {
    DWORD& grantAll = dialog.m_settings.m_pluginGrantAll;
    if (call.read) {
        call.value.Format(u"%d", static_cast<INT>(grantAll));
    } else {
        grantAll = static_cast<DWORD>(ParseLong(call.value.str(), 10));
    }
    return S_OK;
}

// A key whose text is followed by a name, which must not be empty; the name keeps the caller's
// letter case.
template <KeyHandler handle, const PropertyKey& text>
HRESULT NamedScriptKey(CHaldorDlg& dialog, PropertyCall& call) {
    const CString name(call.keyAsWritten.substr(std::min(text.size(), call.keyAsWritten.size())));
    if (name.IsEmpty()) {
        return E_INVALIDARG;
    }
    return handle(dialog, call, name);
}

template <KeyHandler handle>
HRESULT WholeScriptKey(CHaldorDlg& dialog, PropertyCall& call) {
    return handle(dialog, call, CString());
}

constexpr PropertyKey kScriptKey = u"globalscript:";
constexpr PropertyKey kScriptParametersKey = u"globalscriptparams:";
constexpr PropertyKey kScriptLibrariesKey = u"globalscriptdll:";
constexpr PropertyKey kScriptWindowKey = u"globalscriptwnd:";
constexpr PropertyKey kScriptGrantKey = u"globalscriptdllgrant:";
constexpr PropertyKey kScriptDoGrantKey = u"globalscriptdlldogrant:";
constexpr PropertyKey kGlobalPropertyKey = u"globalprop:";

// In the order they are tried: a key is taken by the first row it matches.
constexpr KeyRow kScriptKeys[] = {
    {kScriptKey, KeyMatch::kPrefix, kTrustFull, kTrustFull,
     NamedScriptKey<ScriptConfigurationKey, kScriptKey>,
     u"globalscript:NAME: the global script's configuration"},
    {kScriptParametersKey, KeyMatch::kPrefix, kTrustFull, kTrustFull,
     NamedScriptKey<ScriptParametersKey, kScriptParametersKey>,
     u"globalscriptparams:NAME: the global script's parameters"},
    {kScriptLibrariesKey, KeyMatch::kPrefix, kTrustFull, kTrustFull,
     NamedScriptKey<ScriptLibrariesKey, kScriptLibrariesKey>,
     u"globalscriptdll:NAME: the plug-ins the global script loaded"},
    {u"globalscriptdll", KeyMatch::kWhole, kTrustFull, kTrustFull,
     WholeScriptKey<BuiltInLibrariesKey>, u"the plug-ins of the built-in script context"},
    {u"globalscriptdllex", KeyMatch::kWhole, kTrustFull, kTrustFull,
     WholeScriptKey<BuiltInLibrariesKey>, u"the plug-ins of the extended built-in script context"},
    {u"globalscriptdllallownotsigned", KeyMatch::kWhole, kAnyLevel, kTrustFull,
     WholeScriptKey<AllowUnsignedKey>, u"1: plug-ins without a signature may load"},
    {u"globalscriptdllpath", KeyMatch::kWhole, kTrustFull, kTrustFull,
     WholeScriptKey<PluginFolderKey>, u"the folder plug-ins are loaded from"},
    {kScriptWindowKey, KeyMatch::kPrefix, kTrustFull, kTrustFull,
     NamedScriptKey<ScriptWindowKey, kScriptWindowKey>,
     u"globalscriptwnd:NAME: the global script's window"},
    // Takes its two names itself, from the whole key.
    {u"globalscriptprop:", KeyMatch::kPrefix, kTrustFull, kTrustFull,
     WholeScriptKey<ScriptPagePropertyKey>,
     u"globalscriptprop:SCRIPT:NAME: a property of the global script's page"},
    {kScriptGrantKey, KeyMatch::kPrefix, kAnyLevel, kTrustFull,
     NamedScriptKey<ScriptGrantKey, kScriptGrantKey>,
     u"globalscriptdllgrant:NAME: the grant stored for the global script"},
    {kScriptDoGrantKey, KeyMatch::kPrefix, kAnyLevel, kTrustFull,
     NamedScriptKey<ScriptDoGrantKey, kScriptDoGrantKey>,
     u"globalscriptdlldogrant:NAME: whether the script's grant holds; 1 grants, 0 takes it back"},
    {kGlobalPropertyKey, KeyMatch::kPrefix, kTrustFull, kTrustFull,
     NamedScriptKey<GlobalPropertyKey, kGlobalPropertyKey>,
     u"globalprop:NAME: a property shared by the global scripts"},
    {u"dllgrantall", KeyMatch::kWhole, kTrustFull, kTrustFull, WholeScriptKey<GrantAllKey>,
     u"1: every plug-in is granted"},
};

}  // namespace

bool IsGlobalScriptKey(PropertyKey key) {
    return key.starts_with(u"globalscript") || key.starts_with(u"globalprop:") ||
           key == u"dllgrantall";
}

std::span<const KeyRow> GlobalScriptKeyRows() {
    return kScriptKeys;
}

HRESULT DispatchGlobalScriptKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kScriptKeys, dialog, call);
}
