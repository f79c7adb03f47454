// Calls into a plug-in page: the host names a page function, the page answers through the
// source's plug-in call map.
#include <optional>

#include "app/main_dialog.h"
#include "htmlui/script_call_text.h"
#include "platform/text/bstr.h"
#include "sources/source_xml_values.h"
#include "sources/video_source.h"

HRESULT CVideoSource::CallPluginFunction(CString& result, const WCHAR* name,
                                         const WCHAR* argument) {
    if (name == nullptr) {
        return E_POINTER;
    }
    if (!browser) {
        return E_UNEXPECTED;
    }
    // Names and arguments come from pages: the name must be a function name, and the argument
    // is escaped in full, so that neither can run script of its own in this page.
    CString script;
    if (const HRESULT hr =
            BuildScriptCall(script, name, std::nullopt, &argument, argument != nullptr ? 1 : 0);
        FAILED(hr)) {
        return hr;
    }
    if (const HRESULT hr = RunPageScript(script); FAILED(hr)) {
        return hr;
    }
    // The browser returns nothing from a script; a page that answers stores its answer under
    // the function's name.
    CAutoLock lock(&callMapLock);
    const auto answer = pluginCallMap.find(CString(name));
    if (answer != pluginCallMap.end()) {
        result = answer->second;
    }
    return S_OK;
}

HRESULT CVideoSource::SetPluginConfiguration(const CString& name, const CString& value) {
    CString script;
    if (const HRESULT hr = BuildSetterCall(script, name, value); FAILED(hr)) {
        return hr;
    }
    return RunPageScript(script);
}

HRESULT CVideoSource::RunPageScript(const CString& script) {
    if (!browser) {
        return E_UNEXPECTED;
    }
    BSTR text = SysAllocString(script.GetString());
    if (text == nullptr) {
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = browser->ExecuteScript(text);
    SysFreeString(text);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CVideoSource::SendEngineCommand(const CString& script) {
    return RunPageScript(script);
}

HRESULT CVideoSource::GetPluginConfiguration(CString& text, bool get, const WCHAR* name) {
    const CString property(name != nullptr ? name : u"Configuration");
    if (!browser) {
        return E_UNEXPECTED;
    }
    if (!get) {
        return SetPluginConfiguration(property, text);
    }
    // The browser gives nothing back from a script: the page reports its values itself.
    CAutoLock lock(&callMapLock);
    const auto entry = pluginCallMap.find(property);
    if (entry == pluginCallMap.end()) {
        return E_FAIL;
    }
    text = entry->second;
    return S_OK;
}

HRESULT CVideoSource::GetConfigurationPage(CString& text) {
    if (!browser) {
        return E_UNEXPECTED;
    }
    CAutoLock lock(&callMapLock);
    const auto entry = pluginCallMap.find(CString(u"ConfigurationPage"));
    if (entry == pluginCallMap.end()) {
        return E_FAIL;
    }
    text = entry->second;
    return S_OK;
}

HRESULT CVideoSource::SetPluginVolume(int level) {
    if (renderObject) {
        renderObject->SetText(u"audio\\level", EngineFloatText(level / 100.0).GetString());
    }
    pageVolume.store(level);
    if (!browser) {
        return E_UNEXPECTED;
    }
    if (owner != nullptr && owner->m_settings.m_experimental.sndctrl != 0) {
        return S_OK;
    }
    CString script;
    script.Format(u"SetVolume(%d);", level);
    return RunPageScript(script);
}
