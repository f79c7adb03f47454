#include "control/properties/global_script_keys.h"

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
    const PropertyKey key = call.keyAsWritten.str();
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

struct ScriptKey {
    PropertyKey text;
    bool takesName;       // the key is the text followed by a name, which must not be empty
    bool readAtAnyLevel;  // reads need no trust; writes need full trust
    KeyHandler handle;
};

// In the order they are tried: a key is taken by the first row it matches.
constexpr ScriptKey kScriptKeys[] = {
    {u"globalscript:", true, false, ScriptConfigurationKey},
    {u"globalscriptparams:", true, false, ScriptParametersKey},
    {u"globalscriptdll:", true, false, ScriptLibrariesKey},
    {u"globalscriptdll", false, false, BuiltInLibrariesKey},
    {u"globalscriptdllex", false, false, BuiltInLibrariesKey},
    {u"globalscriptdllallownotsigned", false, true, AllowUnsignedKey},
    {u"globalscriptdllpath", false, false, PluginFolderKey},
    {u"globalscriptwnd:", true, false, ScriptWindowKey},
    // Takes its two names itself, from the whole key.
    {u"globalscriptprop:", false, false, ScriptPagePropertyKey},
    {u"globalscriptdllgrant:", true, true, ScriptGrantKey},
    {u"globalscriptdlldogrant:", true, true, ScriptDoGrantKey},
    {u"globalprop:", true, false, GlobalPropertyKey},
    {u"dllgrantall", false, false, GrantAllKey},
};

bool RowTakesKey(const ScriptKey& row, PropertyKey key) {
    // Rows whose text ends in ':' take the key's argument after it; the others are whole keys.
    return row.text.ends_with(u':') ? key.starts_with(row.text) : key == row.text;
}

}  // namespace

bool IsGlobalScriptKey(PropertyKey key) {
    return key.starts_with(u"globalscript") || key.starts_with(u"globalprop:") ||
           key == u"dllgrantall";
}

HRESULT DispatchGlobalScriptKeys(CHaldorDlg& dialog, PropertyCall& call) {
    const PropertyKey key = call.key.str();
    for (const ScriptKey& row : kScriptKeys) {
        if (!RowTakesKey(row, key)) {
            continue;
        }
        if (call.level < kTrustFull && !(call.read && row.readAtAnyLevel)) {
            return E_ACCESSDENIED;
        }
        CString name;
        if (row.takesName) {
            name = CString(call.keyAsWritten.Mid(static_cast<int>(row.text.size())));
            if (name.IsEmpty()) {
                return E_INVALIDARG;
            }
        }
        return row.handle(dialog, call, name);
    }
    return E_NOTIMPL;
}
