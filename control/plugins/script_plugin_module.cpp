#include "control/plugins/script_plugin_module.h"

#include "control/plugins/plugin_module_uses.h"
#include "control/plugins/plugin_signers.h"
#include "platform/module/modules.h"
#include "platform/module/signed_libraries.h"

namespace haldor::plugins {
namespace {

template <typename Function>
Function Export(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(GetProcAddress(module, name));
}

HMODULE LoadWithPolicy(const CString& path, const PluginLoadPolicy& policy) {
    if (policy.allowUnsigned != 0) {
        return LoadLibraryW(path.GetString());
    }
    AcceptLibrarySigner acceptSigner;
    if (policy.signerNameCheck != 0) {
        acceptSigner = &IsPluginMakerSigner;
    }
    return LoadSignedLibraryW(path.GetString(), acceptSigner);
}

}  // namespace

std::shared_ptr<ScriptPluginModule> LoadScriptPluginDll(const CString& path,
                                                        const PluginLoadPolicy& policy,
                                                        IZorvicScriptDllPropertyBag* bag) {
    const HMODULE module = LoadWithPolicy(path, policy);
    if (module == nullptr) {
        return nullptr;
    }
    const auto init = Export<ZorvicScriptPluginInitFunction>(module, ZORVIC_SCRIPT_PLUGIN_INIT);
    const auto init2 = Export<ZorvicScriptPluginInit2Function>(module, ZORVIC_SCRIPT_PLUGIN_INIT2);
    const auto call = Export<ZorvicScriptPluginCallFunction>(module, ZORVIC_SCRIPT_PLUGIN_CALL);
    const auto destroy =
        Export<ZorvicScriptPluginDestroyFunction>(module, ZORVIC_SCRIPT_PLUGIN_DESTROY);
    // The bag's table of functions is the interface's own, so plug-ins reach it as the C struct.
    auto* pluginBag = reinterpret_cast<ZorvicScriptDllPropertyBag*>(bag);
    const bool initialised = (init != nullptr || init2 != nullptr) && call != nullptr &&
                             destroy != nullptr && AcquirePluginModule(module, [&] {
                                 return (init2 != nullptr ? init2(pluginBag) : init()) != 0;
                             });
    if (!initialised) {
        FreeLibrary(module);
        return nullptr;
    }
    std::shared_ptr<ScriptPluginModule> loaded(new ScriptPluginModule);
    loaded->m_module = module;
    loaded->m_call = call;
    loaded->m_destroy = destroy;
    return loaded;
}

ScriptPluginModule::~ScriptPluginModule() {
    ReleasePluginModule(m_module, [this] { m_destroy(); });
    FreeLibrary(m_module);
}

INT ScriptPluginModule::Call(IZorvicScriptDllContext* caller, BSTR function, BSTR* arguments,
                             UINT count, BSTR* result) const {
    return m_call(reinterpret_cast<ZorvicScriptDllContext*>(caller), function, arguments, count,
                  result);
}

}  // namespace haldor::plugins
